# The programs of the bench and what they carry in their resources: the window definition
# (`:/TFORM32`) and the files it names.
#
# What there is to carry is recorded on two targets and read from them here:
#   pictures     (images/)  BENCH_ITEM_BITMAPS, BENCH_ICON, BENCH_IMAGE_LIST: generated files;
#                           BENCH_ICON_SIZES; BENCH_IMAGE_OVERLAY: iconbench's addition;
#                           BENCH_GENERATED_DIR: the folder of the generated files
#   definitions  (app/)     BENCH_DEFINITION_TEXT: the window definition; BENCH_DEFINITION,
#                           BENCH_DEFINITION_WITH_IMAGES, BENCH_COMPILED_OVERLAY: its compiled
#                           forms, plainbench's, iconbench's and the addition alone

# bench_add_pictures(TARGET [IMAGE_LIST [NO_OVERLAY]]): the files the definition names (the
# records' own bitmaps), the application icon, and for iconbench the image list with the
# definition's addition that binds it (NO_OVERLAY: the definition carries it applied).
function(bench_add_pictures target)
    cmake_parse_arguments(ARG "IMAGE_LIST;NO_OVERLAY" "" "" ${ARGN})
    get_target_property(bitmaps pictures BENCH_ITEM_BITMAPS)
    get_target_property(icon pictures BENCH_ICON)
    set(files ${bitmaps} ${icon})
    if(ARG_IMAGE_LIST)
        get_target_property(image_list pictures BENCH_IMAGE_LIST)
        list(APPEND files ${image_list})
        if(NOT ARG_NO_OVERLAY)
            get_target_property(overlay definitions BENCH_COMPILED_OVERLAY)
            list(APPEND files ${overlay})
        endif()
    endif()
    foreach(file ${files})
        get_filename_component(alias ${file} NAME)
        set_source_files_properties(${file} TARGET_DIRECTORY ${target} PROPERTIES
                                    QT_RESOURCE_ALIAS ${alias} GENERATED TRUE)
    endforeach()
    # Stored uncompressed: the program reads them in place instead of inflating copies.
    qt_add_resources(${target} "pictures_${target}" PREFIX "/" FILES ${files}
                     OPTIONS --no-compress)
    add_dependencies(${target} pictures definitions)
endfunction()

# bench_add_program(NAME [NO_DEFINITION] [IMAGE_LIST] [MAIN file]): a program of the bench, with
# what iconbench (IMAGE_LIST) or plainbench carries. Tests use the other options: a build without
# its definition, and a build with a main that reports what it does.
function(bench_add_program name)
    cmake_parse_arguments(ARG "NO_DEFINITION;IMAGE_LIST" "MAIN" "" ${ARGN})
    if(NOT ARG_MAIN)
        set(ARG_MAIN ${PROJECT_SOURCE_DIR}/app/main.cpp)
    endif()
    qt_add_executable(${name} ${ARG_MAIN})
    target_link_libraries(${name} PRIVATE benchapp)
    # The libraries hold code the programs never run (the text reader of the definition, the
    # compiler's writer, ...): left out, and with it the pages of code a start-up maps.
    target_link_options(${name} PRIVATE -Wl,--gc-sections)
    if(NOT ARG_NO_DEFINITION)
        if(ARG_IMAGE_LIST)
            get_target_property(definition definitions BENCH_DEFINITION_WITH_IMAGES)
        else()
            get_target_property(definition definitions BENCH_DEFINITION)
        endif()
        set_source_files_properties(${definition} TARGET_DIRECTORY ${name}
                                    PROPERTIES QT_RESOURCE_ALIAS TFORM32 GENERATED TRUE)
        qt_add_resources(${name} "definition_${name}" PREFIX "/" FILES ${definition}
                         OPTIONS --no-compress)
    endif()
    if(ARG_IMAGE_LIST)
        bench_add_pictures(${name} IMAGE_LIST NO_OVERLAY)
    else()
        bench_add_pictures(${name})
    endif()
endfunction()
