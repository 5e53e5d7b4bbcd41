# Builds the fuzz targets with clang in their own folder and runs each a few seconds on a copy
# of its seed corpus (new inputs go to a scratch folder; the corpus in the tree stays as it is).
# cmake -DSOURCE=<tree> -DFUZZ_BUILD=<folder> -DCLANGXX=<clang++> [-DLAUNCHER=ccache]
#       [-DSECONDS=3] [-DJOBS=4] -P ShortRun.cmake
if(NOT SECONDS)
  set(SECONDS 3)
endif()
if(NOT JOBS)
  set(JOBS 4)
endif()
set(launcher)
if(LAUNCHER)
  set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${FUZZ_BUILD} -DCMAKE_BUILD_TYPE=RelWithDebInfo
                        -DCMAKE_CXX_COMPILER=${CLANGXX} -DCRATE_SORT_FUZZ=ON -DCRATE_SORT_TESTS=OFF
                        -DCRATE_SORT_BENCH=OFF ${launcher}
                OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configuring the fuzz build failed:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${FUZZ_BUILD} --target fuzz_all -j ${JOBS}
                OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "building the fuzz targets failed:\n${out}")
endif()

foreach(target level_record level_play scenario_file catalogue localization store progress_file)
  set(scratch ${FUZZ_BUILD}/short-run/${target})
  file(REMOVE_RECURSE ${scratch})
  file(MAKE_DIRECTORY ${scratch})
  execute_process(COMMAND ${FUZZ_BUILD}/fuzz/fuzz_${target} ${scratch} ${SOURCE}/fuzz/corpus/${target}
                          -max_total_time=${SECONDS} -print_final_stats=1
                  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
  string(REGEX MATCH "stat::number_of_executed_units: *[0-9]+" runs "${out}")
  message(STATUS "fuzz_${target}: ${runs}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "fuzz_${target} found a fault (exit ${status}); the input is saved in the "
                        "working folder as crash-*:\n${out}")
  endif()
endforeach()
