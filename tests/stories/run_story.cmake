# Runs one story script through formscript and compares the dump with the expected
# one beside it (SCRIPT.dump). MODE may be "--qt". RUNNER, when given, runs the
# program (node for the WebAssembly build). With STDIN the script goes in on
# standard input instead of by name.
string(REGEX REPLACE "\\.script$" ".dump" expected_file "${SCRIPT}")
if(STDIN)
    execute_process(COMMAND ${RUNNER} ${FORMSCRIPT} ${MODE} INPUT_FILE ${SCRIPT}
        OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE status)
else()
    execute_process(COMMAND ${RUNNER} ${FORMSCRIPT} ${MODE} ${SCRIPT}
        OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE status)
endif()
if(NOT status EQUAL 0)
    message(FATAL_ERROR "formscript exited with ${status}:\n${errors}")
endif()
file(READ ${expected_file} expected)
if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "dump differs from ${expected_file}:\n--- got ---\n${actual}")
endif()
