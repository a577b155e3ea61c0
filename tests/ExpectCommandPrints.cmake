# Runs COMMAND (arguments separated by |) and fails unless it exits 0 with
# MESSAGE in its standard output.
string(REPLACE "|" ";" arguments "${COMMAND}")
execute_process(COMMAND ${arguments} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "expected success, the command exited with ${status}: ${errors}")
endif()
string(FIND "${output}" "${MESSAGE}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "expected \"${MESSAGE}\" on standard output, got: ${output}")
endif()
