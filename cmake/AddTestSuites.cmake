# Run by CTest before the tests (through the include file mt_add_test_suites writes): lists a GoogleTest
# program's tests and registers one CTest test per batch of up to SUITES_PER_PROCESS neighbouring test suites,
# run in one process with --gtest_filter and named <prefix><Suite>+<Suite>..., and one per test that needs a
# process of its own. The list is made again only when the program is newer than it.
#
# Variables: TEST_EXECUTABLE, TEST_LAUNCHER (a list: the command placed before the program), TEST_PREFIX (the
# CTest names' prefix), TEST_WORKING_DIR, TEST_PROPERTIES (a list of property names and values), TEST_ALONE (a list
# of Suite.Test names), CTEST_FILE (the file written here).

function(mt_bracket out text)
  set(${out} "[==[${text}]==]" PARENT_SCOPE)
endfunction()

function(mt_write_test name filter)
  set(words "")
  foreach(word IN LISTS TEST_LAUNCHER ITEMS "${TEST_EXECUTABLE}" "--gtest_filter=${filter}")
    mt_bracket(word "${word}")
    string(APPEND words " ${word}")
  endforeach()
  mt_bracket(quoted_name "${name}")
  mt_bracket(directory "${TEST_WORKING_DIR}")
  set(properties "")
  foreach(word IN LISTS TEST_PROPERTIES)
    mt_bracket(word "${word}")
    string(APPEND properties " ${word}")
  endforeach()
  # A skip is shown as one (and fails under CI through the launcher).
  file(APPEND "${CTEST_FILE}"
       "add_test(${quoted_name}${words})\n"
       "set_tests_properties(${quoted_name} PROPERTIES WORKING_DIRECTORY ${directory} "
       "SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]${properties})\n")
endfunction()

execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${TEST_WORKING_DIR}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE listing_errors RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${status}):\n${listing}${listing_errors}")
endif()

# Suite lines stand at the margin and end in a dot ("Prefix/Suite.", "Suite/0.  # TypeParam = int"); their tests
# follow, indented ("  Name/1  # GetParam() = 2").
set(suites "")
set(suite "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "  #.*$" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
  elseif(line MATCHES "^  ([^ ]+)$" AND suite STREQUAL "")
    message(FATAL_ERROR "${TEST_EXECUTABLE}: a test before any suite: ${line}")
  endif()
endforeach()

# A sanitized program spends about half a second starting and checking for leaks at its exit, most of a short
# suite's time: neighbouring suites share a process, few enough that a busy machine still shares them out.
set(SUITES_PER_PROCESS 4)
file(WRITE "${CTEST_FILE}" "")
set(batch_name "")
set(batch_filter "")
set(batch_excluded "")
set(batch_size 0)
function(mt_write_batch)
  if(batch_size GREATER 0)
    set(filter "${batch_filter}")
    if(batch_excluded)
      list(JOIN batch_excluded ":" excluded)
      string(APPEND filter "-${excluded}")
    endif()
    mt_write_test("${TEST_PREFIX}${batch_name}" "${filter}")
  endif()
endfunction()
foreach(suite IN LISTS suites)
  set(alone_here "")
  foreach(test IN LISTS TEST_ALONE)
    if(test MATCHES "^(.*)\\.[^.]+$" AND CMAKE_MATCH_1 STREQUAL suite)
      list(APPEND alone_here "${test}")
    endif()
  endforeach()
  if(batch_size GREATER 0)
    string(APPEND batch_name "+")
    string(APPEND batch_filter ":")
  endif()
  string(APPEND batch_name "${suite}")
  string(APPEND batch_filter "${suite}.*")
  list(APPEND batch_excluded ${alone_here})
  math(EXPR batch_size "${batch_size} + 1")
  if(batch_size EQUAL SUITES_PER_PROCESS)
    mt_write_batch()
    set(batch_name "")
    set(batch_filter "")
    set(batch_excluded "")
    set(batch_size 0)
  endif()
  foreach(test IN LISTS alone_here)
    mt_write_test("${TEST_PREFIX}${test}" "${test}")
    list(REMOVE_ITEM TEST_ALONE "${test}")
  endforeach()
endforeach()
mt_write_batch()
# A test named to run alone that the program does not have would otherwise never run.
if(TEST_ALONE)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "${TEST_EXECUTABLE} has no suite of: ${TEST_ALONE}")
endif()
