# Run by ctest when it reads the tests of a folder (see varnic_add_test_suite): adds one ctest
# test per GoogleTest suite of a test executable, which runs the suite's tests in one process.
# The suites are listed once per build of the executable and kept in SUITE_LIST.
#
# Set by the caller: SUITE_EXECUTABLE, SUITE_LABEL, SUITE_LIST, SUITE_ENVIRONMENT (a list of
# NAME=VALUE), DEFAULT_TEST_TIMEOUT (seconds one test may take unless the environment's
# VARNIC_TEST_TIMEOUT says otherwise), MAX_TEST_TIMEOUT (the most seconds it may say) and
# SUITE_CMAKE (the cmake program).

if(NOT EXISTS "${SUITE_EXECUTABLE}")
    # Reported as a failing test, as ctest reports a missing executable.
    add_test("${SUITE_LABEL}/NOT_BUILT" "${SUITE_EXECUTABLE}")
    return()
endif()

# A list written by an older form of this script is written again.
if(NOT EXISTS "${SUITE_LIST}" OR "${SUITE_EXECUTABLE}" IS_NEWER_THAN "${SUITE_LIST}"
        OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${SUITE_LIST}")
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

    # Only the suites and their test counts are kept: the time limits are worked out below, each
    # time ctest starts, from the environment of that run.
    set(script "set(SUITES [==[${suites}]==])\n")
    foreach(suite IN LISTS suites)
        string(APPEND script "set([==[SUITE_COUNT_${suite}]==] ${count_${suite}})\n")
    endforeach()
    file(WRITE "${SUITE_LIST}" "${script}")
endif()

include("${SUITE_LIST}")

# A limit given in the environment wins over the default by the rule test_main.cpp applies
# (tests/support/test_time_limit.h): a whole number of seconds from 0 (no limit per test) to
# MAX_TEST_TIMEOUT, in decimal digits alone. Anything else gives the default, with a warning
# once per run of ctest however many test programs read it.
set(test_timeout "${DEFAULT_TEST_TIMEOUT}")
if(DEFINED ENV{VARNIC_TEST_TIMEOUT})
    set(limit "$ENV{VARNIC_TEST_TIMEOUT}")
    # Compared as a number only once it is one; math() then drops leading zeros.
    if(limit MATCHES "^[0-9]+$" AND limit LESS_EQUAL MAX_TEST_TIMEOUT)
        math(EXPR test_timeout "${limit}")
    else()
        get_property(warned GLOBAL PROPERTY VARNIC_TEST_TIMEOUT_WARNED)
        if(NOT warned)
            set_property(GLOBAL PROPERTY VARNIC_TEST_TIMEOUT_WARNED TRUE)
            message(WARNING "VARNIC_TEST_TIMEOUT='${limit}' is not a whole number of seconds from 0 to "
                "${MAX_TEST_TIMEOUT}; each test has the default limit of ${DEFAULT_TEST_TIMEOUT} s")
        endif()
    endif()
endif()

foreach(suite IN LISTS SUITES)
    add_test("${SUITE_LABEL}/${suite}" "${SUITE_EXECUTABLE}" "--gtest_filter=${suite}.*")
    set_tests_properties("${SUITE_LABEL}/${suite}" PROPERTIES
        ENVIRONMENT "${SUITE_ENVIRONMENT}"
        LABELS "${SUITE_LABEL}")
    if(test_timeout GREATER 0)
        # Each test keeps its own time limit inside the process (test_main.cpp); the suite's
        # limit only catches a process that hangs outside any test.
        math(EXPR suite_timeout "${test_timeout} * ${SUITE_COUNT_${suite}} + 60")
        set_tests_properties("${SUITE_LABEL}/${suite}" PROPERTIES TIMEOUT ${suite_timeout})
    endif()
endforeach()
