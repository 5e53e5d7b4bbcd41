# Every program of the sanitizer build carries its run-time options and the leak suppressions of
# lsan.supp, so ctest, the soak and a program started by hand all behave alike without any
# environment. ASAN_OPTIONS, LSAN_OPTIONS and UBSAN_OPTIONS still add to or override them.
file(READ ${CMAKE_CURRENT_LIST_DIR}/lsan.supp CRATE_SORT_LSAN_SUPPRESSIONS)
# Comments stay in the file; the run-time reads one suppression a line.
string(REGEX REPLACE "#[^\n]*" "" CRATE_SORT_LSAN_SUPPRESSIONS "${CRATE_SORT_LSAN_SUPPRESSIONS}")
string(REGEX REPLACE "\n[ \t\n]*" "\\\\n" CRATE_SORT_LSAN_SUPPRESSIONS "${CRATE_SORT_LSAN_SUPPRESSIONS}")
string(REPLACE "\"" "\\\"" CRATE_SORT_LSAN_SUPPRESSIONS "${CRATE_SORT_LSAN_SUPPRESSIONS}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/SanitizerDefaults.cpp.in ${CMAKE_BINARY_DIR}/sanitize/SanitizerDefaults.cpp @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/lsan.supp)

add_library(sanitizer_defaults OBJECT ${CMAKE_BINARY_DIR}/sanitize/SanitizerDefaults.cpp)
# Every target defined after this point links it; static libraries only keep a copy that the
# programs never pull in, as each program links the object itself.
link_libraries(sanitizer_defaults)
# Libraries loaded at run time bind to this build's dlclose too.
add_link_options(-Wl,--export-dynamic-symbol=dlclose)
