# tepo_add_e2e_test(NAME SCRIPT [TIMEOUT seconds])
# Registers an end-to-end test: SCRIPT (a Python file over tepo_e2e.py) runs
# inside run-session.sh against the built tepo, under Xvfb. It exits 77 and
# CTest reports it skipped only when Xvfb cannot start.
function(tepo_add_e2e_test name script)
  cmake_parse_arguments(ARG "" "TIMEOUT" "" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 240)
  endif()
  set(test "e2e_${name}")
  add_test(NAME ${test}
    COMMAND sh "${CMAKE_SOURCE_DIR}/tests/support/e2e/run-session.sh" "${script}")
  set_tests_properties(${test} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    SKIP_RETURN_CODE 77
    LABELS e2e
    ENVIRONMENT "TEPO_SOURCE_DIR=${CMAKE_SOURCE_DIR};TEPO_SHARED_DIR=${TEPO_SHARED_DIR};TEPO_PROGRAM=$<TARGET_FILE:tepo>;TEPO_SHARE_PROGRAM=$<TARGET_FILE:tepo-share>;TEPO_SCREENSHOTS=${CMAKE_BINARY_DIR}/screenshots/e2e;TEPO_APP_GROUP_SUITE_NAME=${TEPO_APP_GROUP_SUITE_NAME}")
endfunction()
