# Each bad command line is refused with exit status 2 and exactly one line on standard error,
# saying in words what is wrong. cmake -DPROGRAM=<crate-sort> -DWORK=<scratch folder> -P ...
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/a-folder.json)
file(WRITE ${WORK}/ok.json "{\"steps\": [{\"wait\": 0.1}]}")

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
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  if(NOT status EQUAL 2)
    message(SEND_ERROR "${args}: exit status ${status}, expected 2; stderr: ${err}")
  elseif(NOT err STREQUAL "${expected}\n")
    message(SEND_ERROR "${args}: standard error differs.\nexpected: ${expected}\nactual:   ${err}")
  endif()
endforeach()
