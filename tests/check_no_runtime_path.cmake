# The programs carry no runtime path (DT_RUNPATH or DT_RPATH): an empty entry in one is the
# current directory, from which every start would look for its libraries first.
#   cmake -DPROGRAMS="a;b" -P check_no_runtime_path.cmake
foreach(program ${PROGRAMS})
    execute_process(COMMAND readelf -d -W ${program} RESULT_VARIABLE result OUTPUT_VARIABLE dynamic
                    ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "readelf -d ${program}: ${errors}")
    endif()
    if(dynamic MATCHES "\\((RUNPATH|RPATH)\\)[^\n]*")
        message(FATAL_ERROR "${program} carries a runtime path: ${CMAKE_MATCH_0}")
    endif()
endforeach()
