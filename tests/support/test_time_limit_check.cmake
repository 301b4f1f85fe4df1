# Checks the time limit of a test on both sides that read VARNIC_TEST_TIMEOUT, for every value
# in one table: the limit that ctest gives the suites (tests/suite_tests.cmake) and the one a test
# program applies (test_main.cpp, as PROBE prints it). Without VARNIC_TEST_TIMEOUT both take the
# build's default; a whole number of seconds from 0 (none) to MAX_LIMIT wins; anything else gives
# the default with a warning on both sides. ctest never puts a value of its own in the test's
# environment, where it would hide the caller's from test_main.cpp.
# Run by ctest as support/TestTimeLimit with CTEST (the ctest program), TEST_DIR (the build's
# tests folder), SUITE (a ctest test made of one GoogleTest suite), DEFAULT_LIMIT and MAX_LIMIT
# (seconds) and PROBE (tests/support/test_time_limit_probe.cpp).

# The command prefix that runs a program with VARNIC_TEST_TIMEOUT set to `limit`, or unset when
# `limit` is "<unset>" (CMake cannot set a variable of its own environment to "").
function(limit_environment limit)
    if(limit STREQUAL "<unset>")
        set(prefix "${CMAKE_COMMAND}" -E env --unset=VARNIC_TEST_TIMEOUT)
    else()
        set(prefix "${CMAKE_COMMAND}" -E env "VARNIC_TEST_TIMEOUT=${limit}")
    endif()
    set(prefix "${prefix}" PARENT_SCOPE)
endfunction()

# The ctest properties of SUITE as ctest lists them with the environment's limit `limit`:
# TIMEOUT in `timeout` ("" when not set), ENVIRONMENT in `environment`, and what ctest printed
# on stderr in `warnings`.
function(suite_properties limit)
    limit_environment("${limit}")
    execute_process(COMMAND ${prefix} "${CTEST}" --test-dir "${TEST_DIR}" --show-only=json-v1 -R "^${SUITE}$"
        OUTPUT_VARIABLE json ERROR_VARIABLE warnings RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "ctest --show-only failed (${result}): ${warnings}")
    endif()
    string(JSON tests LENGTH "${json}" tests)
    if(NOT tests EQUAL 1)
        message(FATAL_ERROR "${SUITE}: ${tests} tests listed")
    endif()
    set(timeout "")
    set(environment "")
    string(JSON count LENGTH "${json}" tests 0 properties)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON name GET "${json}" tests 0 properties ${i} name)
        string(JSON value GET "${json}" tests 0 properties ${i} value)
        if(name STREQUAL "TIMEOUT")
            string(REGEX REPLACE "\\.0*$" "" timeout "${value}")
        elseif(name STREQUAL "ENVIRONMENT")
            set(environment "${value}")
        endif()
    endforeach()
    set(timeout "${timeout}" PARENT_SCOPE)
    set(environment "${environment}" PARENT_SCOPE)
    set(warnings "${warnings}" PARENT_SCOPE)
endfunction()

# The seconds a test program applies with the environment's limit `limit`, in `seconds`, and
# what it printed on stderr in `warnings`.
function(program_limit limit)
    limit_environment("${limit}")
    execute_process(COMMAND ${prefix} "${PROBE}"
        OUTPUT_VARIABLE seconds ERROR_VARIABLE warnings RESULT_VARIABLE result OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${PROBE} failed (${result}): ${warnings}")
    endif()
    set(seconds "${seconds}" PARENT_SCOPE)
    set(warnings "${warnings}" PARENT_SCOPE)
endfunction()

# Whether `text` warns that VARNIC_TEST_TIMEOUT is not a valid limit, in `warned` (TRUE or
# FALSE). CMake wraps the lines of its warnings.
function(warned_about_limit text)
    string(REGEX REPLACE "[ \n]+" " " text "${text}")
    set(warned FALSE)
    if(text MATCHES "VARNIC_TEST_TIMEOUT='.*' is not a whole number of seconds from 0 to ${MAX_LIMIT}")
        set(warned TRUE)
    endif()
    set(warned ${warned} PARENT_SCOPE)
endfunction()

# The suite's limit is the test's limit times its tests, and a minute.
suite_properties(7)
math(EXPR tests "(${timeout} - 60) / 7")
math(EXPR expected "${tests} * 7 + 60")
if(tests LESS 1 OR NOT timeout EQUAL expected)
    message(FATAL_ERROR "VARNIC_TEST_TIMEOUT=7: the suite's TIMEOUT is ${timeout}")
endif()

# Each value, then the seconds a test has with it ("default": the default, with a warning when
# the value is set).
set(cases
    "<unset>=default"
    "7=7"
    "1200=1200"
    "0=0"
    "007=7"
    "${MAX_LIMIT}=${MAX_LIMIT}"
    "=default"
    "abc=default"
    "-1=default"
    "+7=default"
    " 7=default"
    "2s=default"
    "4294967297=default"
    "2147483648=default"
    "99999999999999999999=default")
foreach(case IN LISTS cases)
    string(REGEX MATCH "^(.*)=([^=]*)$" matched "${case}")
    set(limit "${CMAKE_MATCH_1}")
    set(expected_seconds "${CMAKE_MATCH_2}")
    set(expect_warning FALSE)
    if(expected_seconds STREQUAL "default")
        set(expected_seconds "${DEFAULT_LIMIT}")
        if(NOT limit STREQUAL "<unset>")
            set(expect_warning TRUE)
        endif()
    endif()
    set(context "VARNIC_TEST_TIMEOUT='${limit}'")

    suite_properties("${limit}")
    if(environment MATCHES "VARNIC_TEST_TIMEOUT")
        message(FATAL_ERROR "${context}: the test's environment sets the limit: ${environment}")
    endif()
    if(expected_seconds EQUAL 0)
        set(expected "")
    else()
        math(EXPR expected "${tests} * ${expected_seconds} + 60")
    endif()
    if(NOT "${timeout}" STREQUAL "${expected}")
        message(FATAL_ERROR "${context}: the suite's TIMEOUT is '${timeout}', not '${expected}'")
    endif()
    warned_about_limit("${warnings}")
    if(NOT warned STREQUAL expect_warning)
        message(FATAL_ERROR "${context}: ctest warned ${warned}, not ${expect_warning}: ${warnings}")
    endif()

    program_limit("${limit}")
    if(NOT seconds STREQUAL expected_seconds)
        message(FATAL_ERROR "${context}: a test program gives each test '${seconds}' s, not '${expected_seconds}'")
    endif()
    warned_about_limit("${warnings}")
    if(NOT warned STREQUAL expect_warning)
        message(FATAL_ERROR "${context}: a test program warned ${warned}, not ${expect_warning}: ${warnings}")
    endif()
endforeach()
message(STATUS "The suites and the test programs apply VARNIC_TEST_TIMEOUT alike")
