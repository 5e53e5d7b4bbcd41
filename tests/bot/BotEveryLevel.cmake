# Plays all shipped levels twice with one player model and wants every run to end by a win or a
# loss the game decided, with drops made.
execute_process(COMMAND ${PROGRAM} bot --levels 1-60 --runs 2 --jobs 4 --seed 11 --player ${PLAYER}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "exit status ${status}; stderr:\n${err}")
endif()
if(out MATCHES "never ended" OR out MATCHES "moves +0\\.0 ")
  message(FATAL_ERROR "a level did not play to an end:\n${out}")
endif()
