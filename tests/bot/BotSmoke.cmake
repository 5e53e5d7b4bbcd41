# A short bot run: two levels, three runs each. The table has a line per level and a summary,
# the CSV has the fixed columns and a row per level, the chart is an SVG naming the levels, and
# one worker prints the same level lines as three.
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${PROGRAM} bot --levels 1,8 --runs 3 --jobs 3 --seed 5 --csv ${OUT}/levels.csv
                        --chart ${OUT}/levels.svg
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "exit status ${status}; stderr:\n${err}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${out}")
list(LENGTH lines n)
if(NOT n EQUAL 3)
  message(FATAL_ERROR "expected 2 level lines and a summary, got:\n${out}")
endif()
list(GET lines 0 first)
list(GET lines 2 summary)
if(NOT first MATCHES "^level 1 +runs +3 +wins +[0-3] " OR NOT summary MATCHES "^all +2 levels +runs +6 ")
  message(FATAL_ERROR "unexpected table:\n${out}")
endif()
if(NOT err MATCHES "bot: level [0-9]+ +6/6 runs")
  message(FATAL_ERROR "no progress line on stderr:\n${err}")
endif()

file(STRINGS ${OUT}/levels.csv csv)
list(LENGTH csv rows)
list(GET csv 0 header)
if(NOT header STREQUAL "level,runs,wins,winRate,meanTimeLeft,meanMoves,meanPacks,lostOutOfTime,lostOutOfSpace,meanWonMoves"
   OR NOT rows EQUAL 3)
  message(FATAL_ERROR "unexpected CSV:\n${csv}")
endif()
list(GET csv 2 row)
if(NOT row MATCHES "^8,3,[0-3],[01]\\.[0-9]+,[0-9.]+,[0-9.]+,[0-9.]+,[0-3],[0-3],[0-9.]+$")
  message(FATAL_ERROR "unexpected CSV row: ${row}")
endif()

file(READ ${OUT}/levels.svg svg)
if(NOT svg MATCHES "^<svg " OR NOT svg MATCHES "win rate per level" OR NOT svg MATCHES "1: 3x4 board"
   OR NOT svg MATCHES "</svg>")
  message(FATAL_ERROR "unexpected chart:\n${svg}")
endif()

execute_process(COMMAND ${PROGRAM} bot --levels 1,8 --runs 3 --jobs 1 --seed 5
                OUTPUT_VARIABLE alone ERROR_VARIABLE err RESULT_VARIABLE status)
string(REGEX MATCHALL "[^\n]+" alone_lines "${alone}")
list(SUBLIST lines 0 2 level_lines)
list(SUBLIST alone_lines 0 2 alone_level_lines)
if(NOT status EQUAL 0 OR NOT level_lines STREQUAL alone_level_lines)
  message(FATAL_ERROR "one worker differs from three:\n${out}\n---\n${alone}")
endif()
