#pragma once

// The seconds each test of a test program may take (0: no limit), read from the environment's
// VARNIC_TEST_TIMEOUT by the same rule that tests/suite_tests.cmake applies to give ctest the
// suites' limits: a whole number of seconds from 0 to VARNIC_MAX_TEST_TIMEOUT, in decimal digits
// alone, wins over the build's default (VARNIC_DEFAULT_TEST_TIMEOUT). Anything else (empty, a
// sign, a blank, a unit, a larger number) gives the default, with a line on stderr that says so.
unsigned testTimeLimitFromEnvironment();
