# Renders a scenario run and checks that a full-size picture came out.
execute_process(COMMAND ${PROGRAM} scenario ${SCENARIO} --screenshot ${OUTPUT}
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "rendered scenario: exit status ${status}\n${err}")
endif()
file(READ ${OUTPUT} header LIMIT 8 HEX)
if(NOT header STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "rendered scenario: ${OUTPUT} is not a PNG")
endif()
# The header gives the picture's size: the whole 1080 x 1920 screen.
file(READ ${OUTPUT} ihdr OFFSET 16 LIMIT 8 HEX)
if(NOT ihdr STREQUAL "0000043800000780")
  message(FATAL_ERROR "rendered scenario: ${OUTPUT} is not 1080 x 1920 (header ${ihdr})")
endif()
file(SIZE ${OUTPUT} size)
# Compressed, a rendered board still takes tens of kilobytes; a blank picture would take a few.
if(size LESS 30000)
  message(FATAL_ERROR "rendered scenario: ${OUTPUT} has only ${size} bytes")
endif()
