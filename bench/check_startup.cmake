# ctest's short run of the start-up benchmark. It checks only that the benchmark works: the driver
# completed, every run closed with exit code 0 and each program got its figures. No time or ratio
# is ever checked.
# With -DCORES=1 everything runs on one core, where the programs start no font thread.
#   cmake -DDRIVER=startup.py -DBUILD_DIR=build -DRUNS=3 -DJSON=out.json [-DCORES=N]
#         -P check_startup.cmake
set(programs iconbench plainbench benchref)
set(cores)
if(DEFINED CORES)
    set(cores --cores ${CORES})
endif()

execute_process(
    COMMAND /usr/bin/python3 ${DRIVER} --runs ${RUNS} --warmup 0 --build-dir ${BUILD_DIR}
            --json ${JSON} ${cores}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}${errors}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the start-up driver ended with ${result}")
endif()

foreach(program ${programs})
    if(NOT output MATCHES "\n${program} +${RUNS} +[0-9]+\\.[0-9] +[0-9]+\\.[0-9] +[0-9]+\\.[0-9] ")
        message(FATAL_ERROR "no start-up figures printed for ${program}")
    endif()
    if(NOT output MATCHES "\n${program}/benchref +[0-9]+\\.[0-9]+ \\(${RUNS} rounds\\)"
       AND NOT program STREQUAL "benchref")
        message(FATAL_ERROR "no ratio to benchref printed for ${program}")
    endif()
endforeach()

# Every run, as the driver recorded it: one per program and round, each ended with exit code 0.
file(READ ${JSON} json)
string(JSON count LENGTH "${json}" runs)
math(EXPR expected "${RUNS} * 3")
if(NOT count EQUAL expected)
    message(FATAL_ERROR "${count} runs recorded, ${expected} expected")
endif()
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
    string(JSON program GET "${json}" runs ${index} program)
    string(JSON code GET "${json}" runs ${index} exit_code)
    string(JSON rss GET "${json}" runs ${index} max_rss_kib)
    if(NOT code STREQUAL "0" OR NOT rss GREATER 0)
        message(FATAL_ERROR "${program}: exit code ${code}, peak RSS ${rss}")
    endif()
endforeach()
