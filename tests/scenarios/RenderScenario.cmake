# Renders a scenario run and checks that a full-size PNG came out.
execute_process(COMMAND ${PROGRAM} scenario ${SCENARIO} --screenshot ${OUTPUT}
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "rendered scenario: exit status ${status}\n${err}")
endif()
file(READ ${OUTPUT} header LIMIT 8 HEX)
if(NOT header STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "rendered scenario: ${OUTPUT} is not a PNG")
endif()
file(SIZE ${OUTPUT} size)
# An uncompressed 1080 x 1920 picture: a blank or cut-off one would be far smaller.
if(size LESS 8000000)
  message(FATAL_ERROR "rendered scenario: ${OUTPUT} has only ${size} bytes")
endif()
