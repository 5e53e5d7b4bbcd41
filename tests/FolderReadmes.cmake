# Fails when a folder of game/ does not open with its README.md (one paragraph: what the folder
# is for and where to start). Run with -DGAME=<the game/ folder>.
file(GLOB entries LIST_DIRECTORIES true ${GAME}/*)
set(missing "")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY ${entry} AND NOT EXISTS ${entry}/README.md)
    file(RELATIVE_PATH rel ${GAME}/.. ${entry})
    list(APPEND missing ${rel})
  endif()
endforeach()
if(missing)
  list(JOIN missing ", " shown)
  message(FATAL_ERROR "game folders without a README.md: ${shown}")
endif()
