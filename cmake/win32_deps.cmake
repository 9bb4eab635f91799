# The libraries the Windows build compiles itself from Debian's source packages (unpacked by
# scripts/build-win32.sh into VELQUO_WIN32_DEPS), under the target names the Linux build gets
# from pkg-config.
set(VELQUO_WIN32_DEPS "" CACHE PATH "where build-win32.sh unpacked SQLite, PCRE2 and GoogleTest")
set(pcre2_dir ${VELQUO_WIN32_DEPS}/pcre2)
set(gtest_dir ${VELQUO_WIN32_DEPS}/googletest)
if(NOT EXISTS ${pcre2_dir}/src OR NOT EXISTS ${gtest_dir}/CMakeLists.txt
    OR NOT EXISTS ${VELQUO_WIN32_DEPS}/sqlite-amalgamation/sqlite3.c)
  message(FATAL_ERROR "run scripts/build-win32.sh: it fetches the sources of the Windows build")
endif()

add_library(velquo_sqlite3 STATIC ${VELQUO_WIN32_DEPS}/sqlite-amalgamation/sqlite3.c)
target_include_directories(velquo_sqlite3 SYSTEM PUBLIC ${VELQUO_WIN32_DEPS}/sqlite-amalgamation)
target_compile_definitions(velquo_sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION
  # as Debian builds it: the tests inspect damaged files page by page
  SQLITE_ENABLE_DBSTAT_VTAB)
target_compile_options(velquo_sqlite3 PRIVATE -w)
add_library(PkgConfig::SQLITE3 ALIAS velquo_sqlite3)

# PCRE2's own build without autotools: the generic config and tables, 8-bit UTF only.
set(pcre2_gen ${CMAKE_BINARY_DIR}/pcre2)
configure_file(${pcre2_dir}/src/config.h.generic ${pcre2_gen}/config.h COPYONLY)
configure_file(${pcre2_dir}/src/pcre2.h.generic ${pcre2_gen}/pcre2.h COPYONLY)
configure_file(${pcre2_dir}/src/pcre2_chartables.c.dist ${pcre2_gen}/pcre2_chartables.c COPYONLY)
set(pcre2_sources ${pcre2_gen}/pcre2_chartables.c)
foreach(unit auto_possess compile config context convert dfa_match error extuni find_bracket
    jit_compile maketables match match_data newline ord2utf pattern_info script_run serialize
    string_utils study substitute substring tables ucd valid_utf xclass)
  list(APPEND pcre2_sources ${pcre2_dir}/src/pcre2_${unit}.c)
endforeach()
add_library(velquo_pcre2 STATIC ${pcre2_sources})
target_include_directories(velquo_pcre2 PRIVATE ${pcre2_dir}/src)
target_include_directories(velquo_pcre2 SYSTEM PUBLIC ${pcre2_gen})
target_compile_definitions(velquo_pcre2
  PRIVATE HAVE_CONFIG_H SUPPORT_PCRE2_8 SUPPORT_UNICODE HAVE_MEMMOVE HAVE_STDLIB_H HAVE_STRING_H
  PUBLIC PCRE2_STATIC PCRE2_CODE_UNIT_WIDTH=8)
target_compile_options(velquo_pcre2 PRIVATE -w)
add_library(PkgConfig::PCRE2 ALIAS velquo_pcre2)

if(VELQUO_BUILD_TESTS)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${gtest_dir} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
