# Runs one story script through formscript and compares the dump with the expected
# one beside it (SCRIPT.dump). MODE may be "--qt", or "--web" with its options (a
# list: "--web;--viewport;360,780,3;--touch"). RUNNER, when given, runs the program
# (node for the WebAssembly build). With STDIN the script goes in on standard input
# instead of by name.
string(REGEX REPLACE "\\.script$" ".dump" expected_file "${SCRIPT}")
# A story that saves files names them without a folder; the files it must leave are
# beside it in SCRIPT.files/, and it runs in a fresh folder of its own for each mode,
# which must then hold those files, byte for byte, and nothing else.
string(REGEX REPLACE "\\.script$" ".files" expected_files "${SCRIPT}")
# A story that opens files names them without a folder too: they are beside it in
# SCRIPT.inputs/, copied into the story's fresh folder before it runs.
string(REGEX REPLACE "\\.script$" ".inputs" inputs "${SCRIPT}")
set(workdir ${CMAKE_CURRENT_BINARY_DIR})
if(IS_DIRECTORY ${expected_files} OR IS_DIRECTORY ${inputs})
    get_filename_component(story_name ${SCRIPT} NAME_WE)
    string(MAKE_C_IDENTIFIER "work_${story_name}${MODE}${RUNNER}${STDIN}" tag)
    set(workdir ${CMAKE_CURRENT_BINARY_DIR}/${tag})
    file(REMOVE_RECURSE ${workdir})
    file(MAKE_DIRECTORY ${workdir})
    if(IS_DIRECTORY ${inputs})
        file(GLOB input_files ${inputs}/*)
        file(COPY ${input_files} DESTINATION ${workdir})
    endif()
endif()
if(STDIN)
    execute_process(COMMAND ${RUNNER} ${FORMSCRIPT} ${MODE} INPUT_FILE ${SCRIPT}
        OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE status
        WORKING_DIRECTORY ${workdir})
else()
    execute_process(COMMAND ${RUNNER} ${FORMSCRIPT} ${MODE} ${SCRIPT}
        OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE status
        WORKING_DIRECTORY ${workdir})
endif()
if(NOT status EQUAL 0)
    message(FATAL_ERROR "formscript exited with ${status}:\n${errors}")
endif()
file(READ ${expected_file} expected)
if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "dump differs from ${expected_file}:\n--- got ---\n${actual}")
endif()
if(IS_DIRECTORY ${expected_files})
    file(GLOB expected_names RELATIVE ${expected_files} ${expected_files}/*)
    file(GLOB written_names RELATIVE ${workdir} ${workdir}/* ${workdir}/.*)
    list(SORT expected_names)
    list(SORT written_names)
    if(NOT expected_names STREQUAL written_names)
        message(FATAL_ERROR "the story left [${written_names}], not [${expected_names}]")
    endif()
    foreach(name IN LISTS expected_names)
        file(READ ${expected_files}/${name} want HEX)
        file(READ ${workdir}/${name} got HEX)
        if(NOT want STREQUAL got)
            message(FATAL_ERROR "${name} differs from ${expected_files}/${name}")
        endif()
    endforeach()
endif()
