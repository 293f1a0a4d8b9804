# Formats each manual page in PAGES with man's warnings on; any warning fails the check.
foreach(page ${PAGES})
    execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80
                            ${MAN} --warnings -E UTF-8 -l ${page}
                    OUTPUT_QUIET ERROR_VARIABLE warnings RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
        message(FATAL_ERROR "${page}: man --warnings says:\n${warnings}")
    endif()
endforeach()
