# Run by ctest (never by the configure step): lists the cases of a gtest executable and writes one
# ctest entry per test suite into CTEST_FILE, a suite of many cases split into parts of at most
# PART_SIZE cases. A process start of a sanitized binary and, for the GL tests, a headless context,
# fonts and resources cost more than most cases themselves: they are paid once per entry.
#
# Input variables: TEST_EXECUTABLE, CTEST_FILE, OWN_FILTER (cases that have entries of their own,
# ':'-separated, may be empty), PART_SIZE, CASE_TIMEOUT (seconds a case may take), MAX_TIMEOUT, LABELS,
# ENVIRONMENT (';'-separated, passed escaped as '|'), DISCOVERY_TIMEOUT.

function(project_write_suite_entries)
  set(list_args --gtest_list_tests)
  if(OWN_FILTER)
    list(APPEND list_args "--gtest_filter=-${OWN_FILTER}")
  endif()
  execute_process(COMMAND "${TEST_EXECUTABLE}" ${list_args}
                  TIMEOUT ${DISCOVERY_TIMEOUT}
                  OUTPUT_VARIABLE output
                  ERROR_VARIABLE error_output
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    string(REPLACE "\n" "\n    " output "${output}${error_output}")
    message(FATAL_ERROR "Listing the cases of ${TEST_EXECUTABLE} failed (${result}):\n    ${output}")
  endif()

  # Suites in the order the executable runs them; each suite's cases in a variable of its own.
  string(REPLACE ";" "\\;" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  set(suites "")
  set(suite "")
  set(index 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
      set(suite "${CMAKE_MATCH_1}")
      if(suite MATCHES "^DISABLED_|/DISABLED_")
        set(suite "")
      else()
        math(EXPR index "${index} + 1")
        list(APPEND suites ${index})
        set(suite_name_${index} "${suite}")
        set(suite_cases_${index} "")
      endif()
    elseif(suite AND line MATCHES "^  ([^ #]+)")
      set(case "${CMAKE_MATCH_1}")
      if(NOT case MATCHES "^DISABLED_")
        list(APPEND suite_cases_${index} "${case}")
      endif()
    endif()
  endforeach()

  string(REPLACE "|" ";" environment "${ENVIRONMENT}")
  set(exclude "")
  if(OWN_FILTER)
    set(exclude "-${OWN_FILTER}")
  endif()
  set(script "")
  foreach(index IN LISTS suites)
    set(name "${suite_name_${index}}")
    set(cases ${suite_cases_${index}})
    list(LENGTH cases count)
    if(count EQUAL 0)
      continue()
    endif()
    # Equal parts, none larger than PART_SIZE.
    math(EXPR parts "(${count} + ${PART_SIZE} - 1) / ${PART_SIZE}")
    math(EXPR per_part "(${count} + ${parts} - 1) / ${parts}")
    set(first 0)
    set(part 1)
    while(first LESS count)
      math(EXPR left "${count} - ${first}")
      if(left LESS per_part)
        set(size ${left})
      else()
        set(size ${per_part})
      endif()
      if(parts EQUAL 1)
        set(entry "${name}")
        set(filter "${name}.*${exclude}")
      else()
        set(entry "${name}.part${part}")
        list(SUBLIST cases ${first} ${size} chosen)
        list(TRANSFORM chosen PREPEND "${name}.")
        list(JOIN chosen ":" filter)
      endif()
      # Each case keeps the time it had as an entry of its own, plus the process start, up to
      # MAX_TIMEOUT: a hung case still ends its entry well inside a CI run.
      math(EXPR timeout "${CASE_TIMEOUT} * ${size} + 30")
      if(timeout GREATER MAX_TIMEOUT)
        set(timeout ${MAX_TIMEOUT})
      endif()
      string(APPEND script
        "add_test([==[${entry}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${entry}]==] PROPERTIES LABELS [==[${LABELS}]==] TIMEOUT ${timeout}"
        " ENVIRONMENT [==[${environment}]==])\n")
      math(EXPR first "${first} + ${size}")
      math(EXPR part "${part} + 1")
    endwhile()
  endforeach()
  file(WRITE "${CTEST_FILE}" "${script}")
endfunction()

project_write_suite_entries()
