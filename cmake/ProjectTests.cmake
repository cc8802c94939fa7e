# One place registers test executables with ctest and their label.
include(GoogleTest)

set(PROJECT_TEST_LABELS unit gl audio net desktop slow)

# project_add_test(<target> LABEL <label> [TIMEOUT <seconds>] [SLOW <Suite.Case>...] [ALONE <Suite.Case>...])
# The SLOW cases wait in real time: they carry the label `slow` as well. The ALONE cases need a
# process of their own: each runs as an entry of its own, outside the discovered ones.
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
  elseif(ARG_SLOW OR ARG_ALONE)
    set(own ${ARG_SLOW} ${ARG_ALONE})
    list(JOIN own ":" own_filter)
    gtest_discover_tests(${target}
      TEST_FILTER "-${own_filter}"
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${timeout} ENVIRONMENT "${env}")
    foreach(name ${ARG_SLOW})
      add_test(NAME ${name} COMMAND ${target} --gtest_filter=${name})
      set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABEL};slow" TIMEOUT ${timeout} ENVIRONMENT "${env}")
    endforeach()
    foreach(name ${ARG_ALONE})
      add_test(NAME ${name} COMMAND ${target} --gtest_filter=${name} --gtest_also_run_disabled_tests)
      set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT ${timeout} ENVIRONMENT "${env}")
    endforeach()
  else()
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${timeout} ENVIRONMENT "${env}")
  endif()
endfunction()
