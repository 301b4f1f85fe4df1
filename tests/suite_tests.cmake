# Run by ctest when it reads the tests of a folder (see varnic_add_test_suite): adds one ctest
# test per GoogleTest suite of a test executable, which runs the suite's tests in one process.
# The suites are listed once per build of the executable and kept in SUITE_LIST.
#
# Set by the caller: SUITE_EXECUTABLE, SUITE_LABEL, SUITE_LIST, SUITE_ENVIRONMENT (a list of
# NAME=VALUE), TEST_TIMEOUT (seconds one test may take) and SUITE_CMAKE (the cmake program).

if(NOT EXISTS "${SUITE_EXECUTABLE}")
    # Reported as a failing test, as ctest reports a missing executable.
    add_test("${SUITE_LABEL}/NOT_BUILT" "${SUITE_EXECUTABLE}")
    return()
endif()

if(NOT EXISTS "${SUITE_LIST}" OR "${SUITE_EXECUTABLE}" IS_NEWER_THAN "${SUITE_LIST}")
    execute_process(
        COMMAND "${SUITE_CMAKE}" -E env ${SUITE_ENVIRONMENT} "${SUITE_EXECUTABLE}" --gtest_list_tests
        OUTPUT_VARIABLE listing
        ERROR_VARIABLE errors
        RESULT_VARIABLE result
        TIMEOUT 120)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${SUITE_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
    endif()

    # "Suite." on a line of its own (a comment may follow), then its tests indented.
    string(REPLACE ";" "\\;" listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")
    set(suites "")
    set(suite "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
            set(suite "${CMAKE_MATCH_1}")
            list(APPEND suites "${suite}")
            set(count_${suite} 0)
        elseif(line MATCHES "^  [^ ]" AND NOT suite STREQUAL "")
            math(EXPR count_${suite} "${count_${suite}} + 1")
        endif()
    endforeach()

    set(script "")
    foreach(suite IN LISTS suites)
        # Each test keeps its own time limit inside the process (test_main.cpp); the suite's
        # limit only catches a process that hangs outside any test.
        math(EXPR suite_timeout "${TEST_TIMEOUT} * ${count_${suite}} + 60")
        string(APPEND script
            "add_test([==[${SUITE_LABEL}/${suite}]==] [==[${SUITE_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
            "set_tests_properties([==[${SUITE_LABEL}/${suite}]==] PROPERTIES\n"
            "    ENVIRONMENT [==[${SUITE_ENVIRONMENT};VARNIC_TEST_TIMEOUT=${TEST_TIMEOUT}]==]\n"
            "    LABELS [==[${SUITE_LABEL}]==]\n"
            "    TIMEOUT ${suite_timeout})\n")
    endforeach()
    file(WRITE "${SUITE_LIST}" "${script}")
endif()

include("${SUITE_LIST}")
