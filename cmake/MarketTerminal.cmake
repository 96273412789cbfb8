# Helpers shared by the subsystem, test, benchmark and fuzz directories.

# The standard headers nearly every file includes, precompiled once per target.
set(MT_PRECOMPILED_STD <algorithm> <cmath> <cstdint> <cstdio> <cstring> <functional> <map> <memory> <string>
    <string_view> <utility> <vector>)

# A subsystem library: every .cpp of the listed directories, one static library. PCH: project headers most of
# its files include, precompiled with the standard ones. The sanitized clang build compiles a library at -O1:
# every frame and reply of the tests runs through them, and at -O0 the end-to-end tour and the other tests took
# about 1,680 processor-seconds against 1,200 at -O1, for about 200 more to compile. QUICK_COMPILE keeps -O0
# for the screens, the larger half of the code, where -O1 would add about 400 seconds of compiling.
function(mt_add_library name)
  cmake_parse_arguments(ARG "QUICK_COMPILE" "" "DIRS;LIBS;PCH" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB dir_sources CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND sources ${dir_sources})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/source")
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE ${MT_PRECOMPILED_STD} ${ARG_PCH})
  if(MT_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND NOT ARG_QUICK_COMPILE)
    target_compile_options(${name} PRIVATE -O1)
  endif()
  set_property(GLOBAL APPEND PROPERTY MT_LIBRARIES ${name})
endfunction()

# Every subsystem library, the most dependent first, for programs that may touch any of them.
function(mt_all_libraries out)
  get_property(libs GLOBAL PROPERTY MT_LIBRARIES)
  list(REVERSE libs)
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# A test program's precompiled header: the standard headers, GoogleTest and GoogleMock, and the given ones.
function(mt_precompile_test_headers name)
  target_precompile_headers(${name} PRIVATE ${MT_PRECOMPILED_STD} <gtest/gtest.h> <gmock/gmock.h> ${ARGN})
endfunction()

# Every test program runs through this launcher (as CTest's emulator), which fails a skip when CI=true.
set(MT_TEST_LAUNCHER "${PROJECT_SOURCE_DIR}/tests/support/fail-skips-under-ci.sh")
# Under AddressSanitizer a test keeps 32 MB of freed memory out of reuse instead of 256, as the end-to-end tour
# does: a test's use after free comes soon after the free, and the suite spends about 25 s less system time.
if(MT_SANITIZE MATCHES "address")
  list(APPEND MT_TEST_LAUNCHER env ASAN_OPTIONS=quarantine_size_mb=32)
endif()

# One GoogleTest executable for a subsystem, registered suite by suite with CTest.
# SIMULATOR: the suite talks to the service simulator (tests/simulator), which CTest starts first.
# PCH: project headers most of its files include, precompiled with the standard ones and GoogleTest. ALONE:
# tests that need a process of their own (see mt_add_test_suites).
function(mt_add_test_suite name)
  cmake_parse_arguments(ARG "SIMULATOR" "DIR" "LIBS;PCH;ALONE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} mt_test_support GTest::gmock GTest::gtest_main)
  mt_precompile_test_headers(${name} ${ARG_PCH})
  # One variable at most: the registration writes every word of a property list apart.
  set(properties "")
  if(ARG_SIMULATOR)
    set(properties ENVIRONMENT "MT_SIMULATOR_STATE=${MT_SIMULATOR_STATE_DIR}" FIXTURES_REQUIRED simulator)
  endif()
  # A GTEST_SKIP shows as skipped in CTest; under CI=true the launcher turns it into a failure.
  mt_add_test_suites(${name} LAUNCHER "${MT_TEST_LAUNCHER}" PROPERTIES ${properties} ALONE ${ARG_ALONE})
endfunction()

# Registers a GoogleTest program's tests with CTest when CTest starts (cmake/AddTestSuites.cmake): one CTest test
# per few neighbouring test suites, named <program>/<suite>+<suite>..., so a sanitized program starts once per
# batch instead of once per test (most of a short test's time); ALONE: Suite.Test names that need a process of
# their own.
function(mt_add_test_suites target)
  cmake_parse_arguments(ARG "" "" "LAUNCHER;PROPERTIES;ALONE" ${ARGN})
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  set(script "${PROJECT_SOURCE_DIR}/cmake/AddTestSuites.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(program [==[$<TARGET_FILE:${target}>]==])
if(NOT EXISTS \"\${program}\")
  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
  return()
endif()
if(NOT EXISTS [==[${ctest_file}]==] OR \"\${program}\" IS_NEWER_THAN [==[${ctest_file}]==]
   OR [==[${script}]==] IS_NEWER_THAN [==[${ctest_file}]==])
  set(TEST_EXECUTABLE \"\${program}\")
  set(TEST_LAUNCHER [==[${ARG_LAUNCHER}]==])
  set(TEST_PREFIX [==[${target}/]==])
  set(TEST_WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
  set(TEST_PROPERTIES [==[${ARG_PROPERTIES}]==])
  set(TEST_ALONE [==[${ARG_ALONE}]==])
  set(CTEST_FILE [==[${ctest_file}]==])
  include([==[${script}]==])
endif()
include([==[${ctest_file}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# The test and replay programs' own code compiles without the sanitizers' checks: the code under test, in the
# libraries, keeps them, and every program links and runs under both sanitizers, while a test file compiles in
# about 55 % of the time. ThreadSanitizer must see every access, so under it the checks stay everywhere. Called
# first in a directory: the directories added after it inherit its options.
function(mt_uninstrumented_directory)
  if(MT_SANITIZE AND NOT MT_SANITIZE MATCHES "thread")
    get_directory_property(options COMPILE_OPTIONS)
    list(REMOVE_ITEM options -fsanitize=${MT_SANITIZE} -fno-sanitize-recover=all)
    set_directory_properties(PROPERTIES COMPILE_OPTIONS "${options}")
  endif()
endfunction()
