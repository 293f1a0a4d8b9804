# The programs of the bench and what they carry in their resources: the window definition as text
# (`:/TFORM32`), iconbench's addition to it (`:/TFORM32.inherited`), and the files they name.
#
# The resource's name is the window's class in capitals, BENCH_DEFINITION_RESOURCE; the programs
# learn it from the same variable (app/window/form_loader.h).
set(BENCH_DEFINITION_RESOURCE TFORM32)

# What there is to carry is recorded on two targets and read from them here:
#   pictures     (images/)  BENCH_ITEM_BITMAPS, BENCH_ICON, BENCH_IMAGE_LIST: generated files;
#                           BENCH_ICON_SIZES; BENCH_IMAGE_OVERLAY: iconbench's addition;
#                           BENCH_GENERATED_DIR: the folder of the generated files
#   definitions  (app/)     BENCH_DEFINITION: the window definition; the target checks at build
#                           time that each shipped program's definition loads (bench_add_program)

# bench_resources(VAR [IMAGE_LIST] [DEFINITION]): what a program carries, as ALIAS=FILE entries,
# its pictures first. IMAGE_LIST: the image list and the addition that binds it; DEFINITION: the
# window definition.
function(bench_resources var)
    cmake_parse_arguments(ARG "IMAGE_LIST;DEFINITION" "" "" ${ARGN})
    get_target_property(bitmaps pictures BENCH_ITEM_BITMAPS)
    get_target_property(icon pictures BENCH_ICON)
    set(files ${bitmaps} ${icon})
    if(ARG_IMAGE_LIST)
        get_target_property(list pictures BENCH_IMAGE_LIST)
        list(APPEND files ${list})
    endif()
    set(resources)
    foreach(file ${files})
        get_filename_component(alias ${file} NAME)
        list(APPEND resources ${alias}=${file})
    endforeach()
    if(ARG_IMAGE_LIST)
        get_target_property(overlay pictures BENCH_IMAGE_OVERLAY)
        list(APPEND resources ${BENCH_DEFINITION_RESOURCE}.inherited=${overlay})
    endif()
    if(ARG_DEFINITION)
        get_target_property(definition definitions BENCH_DEFINITION)
        list(APPEND resources ${BENCH_DEFINITION_RESOURCE}=${definition})
    endif()
    set(${var} ${resources} PARENT_SCOPE)
endfunction()

# Adds ALIAS=FILE entries to a target's resources under `name`. Stored uncompressed: the program
# reads them in place instead of inflating copies, and lends the image list's bytes to its reader.
function(_bench_add_resources target name)
    get_target_property(generated_dir pictures BENCH_GENERATED_DIR)
    set(files)
    foreach(entry ${ARGN})
        string(REGEX REPLACE "=.*" "" alias ${entry})
        string(REGEX REPLACE "^[^=]*=" "" file ${entry})
        set_source_files_properties(${file} TARGET_DIRECTORY ${target} PROPERTIES
                                    QT_RESOURCE_ALIAS ${alias})
        cmake_path(IS_PREFIX generated_dir ${file} is_generated)
        if(is_generated)
            set_source_files_properties(${file} TARGET_DIRECTORY ${target} PROPERTIES
                                        GENERATED TRUE)
        endif()
        list(APPEND files ${file})
    endforeach()
    qt_add_resources(${target} "${name}_${target}" PREFIX "/" FILES ${files}
                     OPTIONS --no-compress)
endfunction()

# bench_add_pictures(TARGET [IMAGE_LIST]): the files the definition names (the records' own
# bitmaps), the application icon, and with IMAGE_LIST the image list with the definition's
# addition that binds it, as iconbench carries them.
function(bench_add_pictures target)
    cmake_parse_arguments(ARG "IMAGE_LIST" "" "" ${ARGN})
    if(ARG_IMAGE_LIST)
        bench_resources(resources IMAGE_LIST)
    else()
        bench_resources(resources)
    endif()
    _bench_add_resources(${target} pictures ${resources})
    add_dependencies(${target} pictures)
endfunction()

# bench_add_program(NAME [NO_DEFINITION] [IMAGE_LIST] [MAIN file]): a program of the bench, with
# the definition and the pictures iconbench (IMAGE_LIST) or plainbench carries. Without the other
# options it is one of the programs the bench ships: listed in the global property BENCH_PROGRAMS
# (its target property BENCH_IMAGE_LIST says whether it carries the image list), and built only
# once its definition is known to load as the program loads it. Tests use the other options: a
# build without its definition, and a build with a main that reports what it does.
function(bench_add_program name)
    cmake_parse_arguments(ARG "NO_DEFINITION;IMAGE_LIST" "MAIN" "" ${ARGN})
    set(shipped FALSE)
    if(NOT ARG_MAIN AND NOT ARG_NO_DEFINITION)
        set(shipped TRUE)
    endif()
    if(NOT ARG_MAIN)
        set(ARG_MAIN ${PROJECT_SOURCE_DIR}/app/main.cpp)
    endif()
    qt_add_executable(${name} ${ARG_MAIN})
    target_link_libraries(${name} PRIVATE benchapp)
    # The libraries hold code the programs never run (the definition's figures and rule check,
    # ...): left out, and with it the pages of code a start-up maps.
    target_link_options(${name} PRIVATE -Wl,--gc-sections)
    if(NOT ARG_NO_DEFINITION)
        get_target_property(definition definitions BENCH_DEFINITION)
        _bench_add_resources(${name} definition ${BENCH_DEFINITION_RESOURCE}=${definition})
        add_dependencies(${name} definitions)
    endif()
    if(ARG_IMAGE_LIST)
        bench_add_pictures(${name} IMAGE_LIST)
    else()
        bench_add_pictures(${name})
    endif()
    if(shipped)
        set_property(GLOBAL APPEND PROPERTY BENCH_PROGRAMS ${name})
        set_target_properties(${name} PROPERTIES BENCH_IMAGE_LIST ${ARG_IMAGE_LIST})
        _bench_check_definition(${name} ${ARG_IMAGE_LIST})
    endif()
endfunction()

# bench_add_definitions(DEFINITION): the `definitions` target, which records the window
# definition; each shipped program adds to it the check that it can load it.
function(bench_add_definitions definition)
    add_custom_target(definitions ALL)
    set_target_properties(definitions PROPERTIES BENCH_DEFINITION ${definition})
endfunction()

# At build time, menucheck --load reads the definition with the program's resources, applies the
# addition and loads the window's contents exactly as the program does at start-up. An error stops
# the build with the reader's message (file, line, component path); what menucheck merely reports
# about a definition that loads (a shortcut on two records, ...) does not.
function(_bench_check_definition program image_list)
    if(image_list)
        bench_resources(resources IMAGE_LIST DEFINITION)
    else()
        bench_resources(resources DEFINITION)
    endif()
    set(arguments)
    set(files)
    foreach(entry ${resources})
        list(APPEND arguments --resource ${entry})
        string(REGEX REPLACE "^[^=]*=" "" file ${entry})
        list(APPEND files ${file})
    endforeach()
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/definition-loads.${program})
    add_custom_command(OUTPUT ${stamp}
        COMMAND menucheck --load ${BENCH_DEFINITION_RESOURCE} ${arguments} --stamp ${stamp}
        DEPENDS menucheck pictures ${files}
        COMMENT "Loading the window definition as ${program} does"
        VERBATIM)
    add_custom_target(${program}_definition_loads DEPENDS ${stamp})
    add_dependencies(definitions ${program}_definition_loads)
    add_dependencies(${program} ${program}_definition_loads)
endfunction()
