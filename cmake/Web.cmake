# The browser build (emscripten): the libraries come from the prefix scripts/web-libs builds
# (CRATE_SORT_WEB_LIBS), under the same target names the desktop build finds on the system, so
# the engine's modules link alike. Sources: a file in a folder's web/ subfolder takes the place
# of the desktop file of the same name; the authoring tools (Dear ImGui panels, the level
# creator) are left out of the player's build.
if(NOT CRATE_SORT_WEB_LIBS OR NOT EXISTS ${CRATE_SORT_WEB_LIBS}/lib/libSDL2.a OR NOT EXISTS ${CRATE_SORT_WEB_LIBS}/lib/libz.a)
  message(FATAL_ERROR "The browser build needs CRATE_SORT_WEB_LIBS, the folder scripts/web-libs built; "
                      "scripts/build-web sets it")
endif()
set(WEB_LIBS ${CRATE_SORT_WEB_LIBS})

function(web_library name)
  cmake_parse_arguments(W "" "" "LIBS;INCLUDES;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(l ${W_LIBS})
    list(APPEND libs ${WEB_LIBS}/lib/lib${l}.a)
  endforeach()
  set(incs)
  foreach(i ${W_INCLUDES})
    list(APPEND incs ${WEB_LIBS}/include/${i})
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}"
                                           INTERFACE_INCLUDE_DIRECTORIES "${incs}"
                                           INTERFACE_COMPILE_DEFINITIONS "${W_DEFINES}")
endfunction()

# Header-only libraries sit in folders of their own, so the include path names nothing else.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/web-include/sqlite ${CMAKE_BINARY_DIR}/web-include/json
     ${CMAKE_BINARY_DIR}/web-include/cli)
foreach(h sqlite3.h sqlite3ext.h)
  configure_file(${WEB_LIBS}/include/${h} ${CMAKE_BINARY_DIR}/web-include/sqlite/${h} COPYONLY)
endforeach()
file(COPY ${WEB_LIBS}/include/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/web-include/json)
file(COPY ${WEB_LIBS}/include/CLI DESTINATION ${CMAKE_BINARY_DIR}/web-include/cli)
# stb is header-only: the desktop's Debian headers (libstb-dev) build for the browser as they are.
find_path(STB_INCLUDE_DIR stb_image_write.h PATHS /usr/include/stb NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT STB_INCLUDE_DIR)
  message(FATAL_ERROR "The browser build needs stb's headers (Debian package libstb-dev) in /usr/include/stb")
endif()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/web-include/stb)
foreach(h stb_image.h stb_image_write.h)
  configure_file(${STB_INCLUDE_DIR}/${h} ${CMAKE_BINARY_DIR}/web-include/stb/${h} COPYONLY)
endforeach()

web_library(SQLite::SQLite3 LIBS sqlite3)
set_property(TARGET SQLite::SQLite3 PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/web-include/sqlite)
web_library(nlohmann_json::nlohmann_json)
set_property(TARGET nlohmann_json::nlohmann_json PROPERTY INTERFACE_INCLUDE_DIRECTORIES
                                                          ${CMAKE_BINARY_DIR}/web-include/json)
web_library(CLI11::CLI11)
set_property(TARGET CLI11::CLI11 PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/web-include/cli)
web_library(PkgConfig::BULLET LIBS BulletDynamics BulletCollision LinearMath INCLUDES bullet)
web_library(PkgConfig::SDL2 LIBS SDL2 INCLUDES SDL2)
web_library(PkgConfig::FREETYPE LIBS freetype z INCLUDES freetype2)
web_library(ZLIB::ZLIB LIBS z INCLUDES zlib)
web_library(stb)
set_property(TARGET stb PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/web-include/stb)
# Provided by the browser (WebGL) or not needed there (fontconfig, Dear ImGui).
web_library(PkgConfig::EPOXY)
web_library(PkgConfig::FONTCONFIG)
web_library(PkgConfig::IMGUI)

set(WEB_DESKTOP_ONLY engine/app/DebugUiHost.cpp engine/app/DebugUiScript.cpp game/Creator/LevelCreatorPanel.cpp
                     game/Creator/LevelCreatorScene.cpp game/Creator/LevelCreatorCamera.cpp)

# Swaps the sources of `var` for the browser's: web/X.cpp replaces X.cpp; desktop-only files go.
function(web_sources var)
  set(out)
  foreach(src ${${var}})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    get_filename_component(dir ${src} DIRECTORY)
    get_filename_component(file ${src} NAME)
    if(rel IN_LIST WEB_DESKTOP_ONLY OR rel MATCHES "/web/")
      continue()
    endif()
    if(EXISTS ${dir}/web/${file})
      list(APPEND out ${dir}/web/${file})
    else()
      list(APPEND out ${src})
    endif()
  endforeach()
  # Web-only files without a desktop twin.
  set(dirs)
  foreach(src ${${var}})
    get_filename_component(dir ${src} DIRECTORY)
    list(APPEND dirs ${dir})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(dir ${dirs})
    file(GLOB extra ${dir}/web/*.cpp)
    foreach(e ${extra})
      get_filename_component(file ${e} NAME)
      if(NOT EXISTS ${dir}/${file})
        list(APPEND out ${e})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES out)
  set(${var} ${out} PARENT_SCOPE)
endfunction()

# Compiled alike for every file: exceptions as on the desktop (the libraries throw inside);
# wasm tail calls, which the coroutines' hand-over from a finished child to its parent needs.
add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call)

# The page: crate-sort.js/.wasm/.data beside index.html (and the benchmark page), the assets and
# the bundled fonts preloaded into the browser's file system.
set(WEB_FONTS /usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf
              /usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
# The sans face stands in for the letters the game's face lacks: only the glyphs of the game's
# languages (the translations' own letters, Latin-1 and Latin Extended-A, Russian Cyrillic,
# common punctuation) go into the page's data, a tenth of the whole face.
set(WEB_FONTS_SUBSET DejaVuSans.ttf)
set(WEB_FONT_UNICODES "U+0020-007E,U+00A0-017F,U+0400-045F,U+2010-2027,U+2030,U+2039,U+203A,U+20AC,U+2122,U+2190-2193,U+2212")
function(web_font_subset from to)
  set(text ${CMAKE_SOURCE_DIR}/assets/localization/strings.csv)
  if(EXISTS ${to} AND ${to} IS_NEWER_THAN ${from} AND ${to} IS_NEWER_THAN ${text})
    return()
  endif()
  find_program(PYFTSUBSET pyftsubset)
  if(NOT PYFTSUBSET)
    message(FATAL_ERROR "The browser build subsets ${from} with pyftsubset (Debian: fonttools)")
  endif()
  execute_process(COMMAND ${PYFTSUBSET} ${from} --text-file=${text} --unicodes=${WEB_FONT_UNICODES}
                          --output-file=${to} RESULT_VARIABLE failed ERROR_VARIABLE error)
  if(failed)
    message(FATAL_ERROR "pyftsubset could not subset ${from}: ${error}")
  endif()
endfunction()
# The translations decide the glyphs: a changed table subsets the face again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/localization/strings.csv)

function(web_program target)
  set(fonts ${CMAKE_BINARY_DIR}/web-fonts)
  file(MAKE_DIRECTORY ${fonts})
  foreach(f ${WEB_FONTS})
    if(NOT EXISTS ${f})
      message(FATAL_ERROR "The browser build bundles ${f} (Debian: fonts-comic-neue, fonts-dejavu-core)")
    endif()
    get_filename_component(name ${f} NAME)
    if(name IN_LIST WEB_FONTS_SUBSET)
      web_font_subset(${f} ${fonts}/${name})
    else()
      file(COPY ${f} DESTINATION ${fonts})
    endif()
  endforeach()
  # SDL's audio needs these runtime helpers; a file keeps their '$' names away from make and shells.
  file(WRITE ${CMAKE_BINARY_DIR}/web-library-funcs.json "[\"\$autoResumeAudioContext\", \"\$dynCall\"]\n")
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(
    ${target} PRIVATE -sUSE_SDL=0 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864 -sENVIRONMENT=web -sEXIT_RUNTIME=0 "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','UTF8ToString']"
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-funcs.json -lidbfs.js
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets" "SHELL:--preload-file ${fonts}@/fonts")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${WEB_FONTS})
  # The assets are packed into the page's data when it links: a changed asset (a level, the daily
  # checks, the translations) links it again, or the page would ship the old ones.
  file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web_assets})
  # The pages are copied whenever they change, not only when the program links.
  set(pages)
  foreach(page index.html page.css page-text.js page.js sw.js manifest.webmanifest bench.html bare.html)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${page} DEPENDS ${CMAKE_SOURCE_DIR}/web/${page}
                       COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${page} ${CMAKE_BINARY_DIR}/${page})
    list(APPEND pages ${CMAKE_BINARY_DIR}/${page})
  endforeach()
  # The web app's icons, drawn by the project's icon script.
  set(icons ${CMAKE_BINARY_DIR}/icons/icon-192.png ${CMAKE_BINARY_DIR}/icons/icon-512.png
            ${CMAKE_BINARY_DIR}/icons/icon-maskable-512.png)
  add_custom_command(OUTPUT ${icons} DEPENDS ${CMAKE_SOURCE_DIR}/scripts/draw-icons
                     COMMAND ${CMAKE_SOURCE_DIR}/scripts/draw-icons ${CMAKE_BINARY_DIR}/icons 192 512
                     COMMAND ${CMAKE_SOURCE_DIR}/scripts/draw-icons --maskable ${CMAKE_BINARY_DIR}/icons 512)
  list(APPEND pages ${icons})
  add_custom_target(${target}-pages DEPENDS ${pages})
  add_dependencies(${target} ${target}-pages)
endfunction()
