# Each bad command line is refused with exit status 2 and exactly one line on standard error,
# saying in words what is wrong. cmake -DPROGRAM=<crate-sort> -DWORK=<scratch folder> -P ...
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/a-folder.json)
file(WRITE ${WORK}/ok.json "{\"steps\": [{\"wait\": 0.1}]}")
execute_process(COMMAND mkfifo ${WORK}/fifo.json)

# Arguments (separated by |; a first one of env:NAME=VALUE sets the environment), the last "=" and
# the line expected on standard error.
set(cases
  "--frames|0|--screenshot|${WORK}/x.png=crate-sort: --frames must be at least 1 (got '0')"
  "--frames|-5=crate-sort: --frames must be at least 1 (got '-5')"
  # A number too long to quote whole is cut like any other quoted value.
  "--frames|-00000000000000000000000000000000000000000000000000000000000000000000001=crate-sort: --frames must be at least 1 (got '-000000000000000000000000000000000000000000000000000000000000000...')"
  "--frames|lots=crate-sort: --frames must be a whole number from 1 to 2147483647 (got 'lots')"
  "--seed|-1=crate-sort: --seed must be a whole number from 0 to 4294967295 (got '-1')"
  "--seed|12345678901234567890123=crate-sort: --seed must be a whole number from 0 to 4294967295 (got '12345678901234567890123')"
  "--seed|4294967296=crate-sort: --seed must be a whole number from 0 to 4294967295 (got '4294967296')"
  "--seed|2.5=crate-sort: --seed must be a whole number from 0 to 4294967295 (got '2.5')"
  "--bogus=crate-sort: The following argument was not expected: --bogus (crate-sort --help lists the options)"
  "--window|2x\n3=crate-sort: --window must be WxH with sizes 64..8192, e.g. 540x960 (got '2x\\n3')"
  "scenario|${WORK}/a-folder.json=crate-sort: ${WORK}/a-folder.json is a directory, not a scenario file"
  "scenario|${WORK}/ok.json|--screenshot|${WORK}/no-such-folder/out.png=cannot write ${WORK}/no-such-folder/out.png: the folder ${WORK}/no-such-folder does not exist"
  "scenario|${WORK}/ok.json|--screenshot|${WORK}/a-folder.json=cannot write ${WORK}/a-folder.json: is a directory"
  "creator|--level|0=crate-sort: creator --level must be a level number from 1 to 9999 (got '0')"
  "creator|--level|99999999999999999999=crate-sort: creator --level must be a level number from 1 to 9999 (got '99999999999999999999')"
  # Arguments quoted in a message stay on its one line.
  "--assets|${WORK}/no\nsuch=error: --assets: '${WORK}/no\\nsuch' is not a folder"
  "bot|--levels|1\n2=crate-sort bot: --levels: '1\\n2' is not a level number, a range or 'tutorial'"
  # Report files are checked before any run.
  "bot|--levels|1|--csv|${WORK}/no-such-folder/x.csv=crate-sort bot: --csv: '${WORK}/no-such-folder/x.csv' cannot be written: the folder '${WORK}/no-such-folder' does not exist"
  "bot|--levels|1|--chart|${WORK}/a-folder.json=crate-sort bot: --chart: '${WORK}/a-folder.json' cannot be written: is a directory"
  # A folder that is not the game's assets: the same line and status from every command.
  "--assets|${WORK}/a-folder.json=crate-sort: the assets folder '${WORK}/a-folder.json' has no readable catalogue.json"
  "creator|--assets|${WORK}/a-folder.json=crate-sort: the assets folder '${WORK}/a-folder.json' has no readable catalogue.json"
  "scenario|${WORK}/ok.json|--assets|${WORK}/a-folder.json=crate-sort: the assets folder '${WORK}/a-folder.json' has no readable catalogue.json"
  "bot|--assets|${WORK}/a-folder.json=crate-sort: the assets folder '${WORK}/a-folder.json' has no readable catalogue.json"
  # A FIFO nothing writes to is refused, not waited on.
  "scenario|${WORK}/fifo.json=${WORK}/fifo.json: is not a regular file (a pipe, socket or device)"
  # No video at all: a video driver that does not exist.
  "env:SDL_VIDEODRIVER=no-such-driver|scenario|${WORK}/ok.json|--screenshot|${WORK}/out.png=cannot write ${WORK}/out.png: no window could be opened for rendering"
)
foreach(c ${cases})
  string(FIND "${c}" "=" eq REVERSE)
  string(SUBSTRING "${c}" 0 ${eq} args)
  math(EXPR from "${eq} + 1")
  string(SUBSTRING "${c}" ${from} -1 expected)
  string(REPLACE "|" ";" args "${args}")
  set(env)
  list(GET args 0 first)
  if(first MATCHES "^env:(.*)")
    set(env ${CMAKE_COMMAND} -E env ${CMAKE_MATCH_1})
    list(REMOVE_AT args 0)
  endif()
  execute_process(COMMAND ${env} ${PROGRAM} ${args} WORKING_DIRECTORY ${WORK}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT 60)
  if(NOT status EQUAL 2)
    message(SEND_ERROR "${args}: exit status ${status}, expected 2; stderr: ${err}")
  elseif(NOT err STREQUAL "${expected}\n")
    message(SEND_ERROR "${args}: standard error differs.\nexpected: ${expected}\nactual:   ${err}")
  endif()
endforeach()

# A display that cannot be opened: one line naming the ways to play and exit status 3 (no window),
# never a game played where nobody sees it.
execute_process(COMMAND ${CMAKE_COMMAND} -E env DISPLAY=:9876 --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER
                        ${PROGRAM} --data-dir ${WORK}/display
                WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT 30)
set(expected "error: no usable display (DISPLAY=:9876 cannot be opened). Play on a virtual one with 'xvfb-run -a ./play', or save a picture of the game with '--screenshot OUT.png'\n")
if(NOT status EQUAL 3 OR NOT err STREQUAL expected)
  message(SEND_ERROR "a display that cannot be opened: exit status ${status}, stderr: ${err}")
endif()

# An empty screenshot name is refused in words, not taken as "no screenshot".
execute_process(COMMAND ${PROGRAM} --screenshot "" WORKING_DIRECTORY ${WORK}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT 30)
if(NOT status EQUAL 2 OR NOT err STREQUAL "crate-sort: --screenshot needs the name of a PNG file to write (got an empty one)\n")
  message(SEND_ERROR "--screenshot \"\": exit status ${status}, stderr: ${err}")
endif()
