# Run by cpack after it installs into its staging folder: the program moves from usr/bin to
# usr/games, where Debian keeps games.
file(GLOB_RECURSE programs LIST_DIRECTORIES false ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/crate-sort
     ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/bin/crate-sort)
foreach(program ${programs})
  get_filename_component(bin ${program} DIRECTORY)
  get_filename_component(prefix ${bin} DIRECTORY)
  file(MAKE_DIRECTORY ${prefix}/games)
  file(RENAME ${program} ${prefix}/games/crate-sort)
  file(GLOB left ${bin}/*)
  if(NOT left)
    file(REMOVE_RECURSE ${bin})
  endif()
endforeach()
if(NOT programs)
  message(FATAL_ERROR "packaging: no bin/crate-sort below ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
