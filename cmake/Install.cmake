# Installing the desktop game as a Linux distribution does (GNUInstallDirs): the program in bin,
# its assets in share/crate-sort, a desktop entry, AppStream metainfo and hicolor icons drawn by
# scripts/draw-icons; and a Debian package of it (cpack -G DEB) whose dependencies are the
# runtime packages the program links and the fonts it draws with.
include(GNUInstallDirs)

set(CRATE_SORT_APP_ID io.github.cratesort.CrateSort)
# Where the game is published: the metainfo's homepage, and its screenshots under /screenshots
# (the pictures of docs/screenshots).
set(CRATE_SORT_URL "https://cratesort.github.io" CACHE STRING "The game's homepage")
configure_file(${CMAKE_SOURCE_DIR}/packaging/${CRATE_SORT_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${CRATE_SORT_APP_ID}.metainfo.xml @ONLY)
# The program finds its assets from its own place, so a package installed under any prefix (or
# into a staging root) finds them.
file(RELATIVE_PATH CRATE_SORT_ASSETS_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/crate-sort)
target_compile_definitions(engine_data PRIVATE CRATE_SORT_INSTALLED_ASSETS="${CRATE_SORT_ASSETS_FROM_BIN}")

set(CRATE_SORT_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(icons)
foreach(n ${CRATE_SORT_ICON_SIZES})
  list(APPEND icons ${CMAKE_BINARY_DIR}/hicolor/${n}x${n}/apps/crate-sort.png)
endforeach()
add_custom_command(OUTPUT ${icons} DEPENDS ${CMAKE_SOURCE_DIR}/scripts/draw-icons
                   COMMAND ${CMAKE_SOURCE_DIR}/scripts/draw-icons --hicolor ${CMAKE_BINARY_DIR}/hicolor
                   COMMENT "Drawing the hicolor icons")
add_custom_target(crate-sort-icons ALL DEPENDS ${icons})

# The package's changelog and manual page, as Debian keeps them (compressed, reproducibly).
set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
set(manual ${CMAKE_BINARY_DIR}/packaging/crate-sort.6.gz)
add_custom_command(OUTPUT ${manual} DEPENDS ${CMAKE_SOURCE_DIR}/packaging/crate-sort.6
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
                   COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/crate-sort.6 > ${manual})
add_custom_command(OUTPUT ${changelog} DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
                   COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${changelog})
add_custom_target(crate-sort-package-docs ALL DEPENDS ${changelog} ${manual})

install(TARGETS crate-sort RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/crate-sort)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${CRATE_SORT_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${CRATE_SORT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${CMAKE_BINARY_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/crate-sort)

set(CPACK_PACKAGE_NAME crate-sort)
set(CPACK_PACKAGE_VENDOR "The Crate Sort developers")
set(CPACK_PACKAGE_CONTACT "The Crate Sort developers <crate-sort@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D sorting puzzle: pack three alike goods into crates")
set(CPACK_PACKAGE_DESCRIPTION
    "Crate Sort is a single-player puzzle for phones held upright, played here in a
portrait window. Drag boxes of goods from the shelf onto the board; goods hop
between neighbouring boxes until three alike pack a box, and packed boxes meet
the goals of timed stages. Sixty levels, three boosts and three play modes.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Runtime libraries as dpkg-shlibdeps finds them in the program; the fonts it draws text with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-comic-neue")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Debian keeps games in /usr/games; the package moves the program there (the assets stay found:
# /usr/games and /usr/bin lie at the same depth below /usr).
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/DebianGames.cmake)
set(CPACK_GENERATOR DEB)
include(CPack)
