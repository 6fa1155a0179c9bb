# cmake -DFUZZER=program -DFOLDER=folder -P run_briefly.cmake
# Runs a fuzzer for a few seconds from the seeds it writes, on a fixed random seed. What it finds goes to FOLDER/found,
# so that the seeds stay as written; a crash is left in FOLDER and fails the test.
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER}/found)
execute_process(COMMAND ${CMAKE_COMMAND} -E env VASKORLO_FUZZ_SEEDS=${FOLDER}/seeds ${FUZZER} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} wrote no seeds: ${result}")
endif()
execute_process(COMMAND ${FUZZER} -seed=1 -max_total_time=5 -timeout=20 -rss_limit_mb=4096 -artifact_prefix=${FOLDER}/
    ${FOLDER}/found ${FOLDER}/seeds RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} found a fault: ${result}")
endif()
