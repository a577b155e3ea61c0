# Runs COMMAND (arguments separated by |) and fails unless it exits non-zero
# with MESSAGE in its error output.
string(REPLACE "|" ";" arguments "${COMMAND}")
execute_process(COMMAND ${arguments} RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET)
if(status EQUAL 0)
    message(FATAL_ERROR "expected a failure, the command succeeded")
endif()
string(FIND "${errors}" "${MESSAGE}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "expected \"${MESSAGE}\" in: ${errors}")
endif()
