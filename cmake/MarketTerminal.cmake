# Helpers shared by the subsystem, test, benchmark and fuzz directories.

# The standard headers nearly every file includes, precompiled once per target.
set(MT_PRECOMPILED_STD <algorithm> <cmath> <cstdint> <cstdio> <cstring> <functional> <map> <memory> <string>
    <string_view> <utility> <vector>)

# A subsystem library: every .cpp of the listed directories, one static library. PCH: project headers most of
# its files include, precompiled with the standard ones.
function(mt_add_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS;PCH" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB dir_sources CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND sources ${dir_sources})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/source")
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE ${MT_PRECOMPILED_STD} ${ARG_PCH})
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

# One GoogleTest executable for a subsystem, registered test by test with CTest.
# SIMULATOR: the suite talks to the service simulator (tests/simulator), which CTest starts first.
# PCH: project headers most of its files include, precompiled with the standard ones and GoogleTest.
function(mt_add_test_suite name)
  cmake_parse_arguments(ARG "SIMULATOR" "DIR" "LIBS;PCH" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} mt_test_support GTest::gmock GTest::gtest_main)
  mt_precompile_test_headers(${name} ${ARG_PCH})
  # One variable at most: gtest_discover_tests flattens a list of ENVIRONMENT entries.
  set(properties "")
  if(ARG_SIMULATOR)
    set(properties ENVIRONMENT "MT_SIMULATOR_STATE=${MT_SIMULATOR_STATE_DIR}" FIXTURES_REQUIRED simulator)
  endif()
  # Discovery marks a GTEST_SKIP as skipped in CTest (SKIP_REGULAR_EXPRESSION); under CI=true the launcher
  # turns it into a failure.
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR "${MT_TEST_LAUNCHER}")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    DISCOVERY_MODE PRE_TEST
    # Listing the tests of a sanitized binary can take seconds on a loaded machine.
    DISCOVERY_TIMEOUT 120
    PROPERTIES ${properties})
endfunction()
