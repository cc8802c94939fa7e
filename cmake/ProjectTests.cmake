# One place registers test executables with ctest and their label.
set(PROJECT_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/ProjectTestSuites.cmake")

set(PROJECT_TEST_LABELS unit gl audio net desktop slow)

# Cases of one suite share a process: a suite of more than this many cases is split into parts.
set(PROJECT_TEST_PART_SIZE 25 CACHE STRING "Most cases of one suite that run in one process")
# The longest suite takes under three minutes on two idle cores.
set(PROJECT_TEST_PART_TIMEOUT 900 CACHE STRING "Longest time-out of an entry of many cases, in seconds")

# project_discover_suites(<target> <own filter> <label> <case timeout> <environment>): when ctest
# starts and the executable is newer than its list, the list of its suites is written again (new
# suites need no edit here); each suite runs as one entry, its cases in one process.
function(project_discover_suites target own_filter label timeout env)
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  set(tests_file "${base}_suites.cmake")
  string(REPLACE ";" "|" env_escaped "${env}")
  set(max_timeout ${PROJECT_TEST_PART_TIMEOUT})
  if(max_timeout LESS timeout)
    set(max_timeout ${timeout})
  endif()
  string(CONCAT content
    "if(EXISTS [==[$<TARGET_FILE:${target}>]==])\n"
    "  if(NOT EXISTS [==[${tests_file}]==] OR\n"
    "     NOT [==[${tests_file}]==] IS_NEWER_THAN [==[$<TARGET_FILE:${target}>]==] OR\n"
    "     NOT [==[${tests_file}]==] IS_NEWER_THAN [==[${PROJECT_TEST_SUITES_SCRIPT}]==] OR\n"
    "     NOT [==[${tests_file}]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
    "    set(TEST_EXECUTABLE [==[$<TARGET_FILE:${target}>]==])\n"
    "    set(CTEST_FILE [==[${tests_file}]==])\n"
    "    set(OWN_FILTER [==[${own_filter}]==])\n"
    "    set(PART_SIZE ${PROJECT_TEST_PART_SIZE})\n"
    "    set(CASE_TIMEOUT ${timeout})\n"
    "    set(MAX_TIMEOUT ${max_timeout})\n"
    "    set(LABELS [==[${label}]==])\n"
    "    set(ENVIRONMENT [==[${env_escaped}]==])\n"
    "    set(DISCOVERY_TIMEOUT 60)\n"
    "    include([==[${PROJECT_TEST_SUITES_SCRIPT}]==])\n"
    "  endif()\n"
    "  include([==[${tests_file}]==])\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()

# project_add_test(<target> LABEL <label> [TIMEOUT <seconds>] [SLOW <Suite.Case>...] [ALONE <Suite.Case>...])
# Each suite is one ctest entry (`ctest -R Suite`; a failing case is named in its output). The SLOW
# cases wait in real time: they carry the label `slow` as well. The ALONE cases need a process of
# their own: each runs as an entry of its own, outside the suites.
function(project_add_test target)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SLOW;ALONE" ${ARGN})
  if(NOT ARG_LABEL)
    message(FATAL_ERROR "project_add_test(${target}): LABEL is required")
  endif()
  if(NOT ARG_LABEL IN_LIST PROJECT_TEST_LABELS)
    message(FATAL_ERROR "project_add_test(${target}): unknown label '${ARG_LABEL}' (known: ${PROJECT_TEST_LABELS})")
  endif()

  set(env "")
  set(timeout 60)
  if(ARG_LABEL STREQUAL "gl" OR ARG_LABEL STREQUAL "desktop")
    list(APPEND env "LP_NUM_THREADS=2")
  elseif(ARG_LABEL STREQUAL "audio")
    list(APPEND env "ALSOFT_DRIVERS=null")
  elseif(ARG_LABEL STREQUAL "slow")
    set(timeout 300)
  endif()
  if(ARG_LABEL STREQUAL "desktop")
    set(timeout 180)
  endif()
  if(ARG_TIMEOUT)
    set(timeout ${ARG_TIMEOUT})
  endif()

  if(ARG_LABEL STREQUAL "desktop")
    # A real window needs an X server: the whole executable runs under one xvfb-run, whose
    # screen is deep enough for GL and tall enough for a 640 x 960 window.
    add_test(NAME ${target} COMMAND xvfb-run -a -s "-screen 0 800x1200x24" $<TARGET_FILE:${target}>)
    set_tests_properties(${target} PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${timeout}
                         ENVIRONMENT "${env}")
  else()
    set(own ${ARG_SLOW} ${ARG_ALONE})
    list(JOIN own ":" own_filter)
    project_discover_suites(${target} "${own_filter}" ${ARG_LABEL} ${timeout} "${env}")
    foreach(name ${ARG_SLOW})
      add_test(NAME ${name} COMMAND ${target} --gtest_filter=${name})
      set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABEL};slow" TIMEOUT ${timeout} ENVIRONMENT "${env}")
    endforeach()
    foreach(name ${ARG_ALONE})
      add_test(NAME ${name} COMMAND ${target} --gtest_filter=${name} --gtest_also_run_disabled_tests)
      set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT ${timeout} ENVIRONMENT "${env}")
    endforeach()
  endif()
endfunction()
