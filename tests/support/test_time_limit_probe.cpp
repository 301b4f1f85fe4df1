// Prints the seconds each test of a test program may take (0: no limit), as test_main.cpp reads
// them from the environment, with its warning on stderr when VARNIC_TEST_TIMEOUT is not a valid
// limit. support/TestTimeLimit runs it beside ctest's listing of a suite's limit, so that both
// are checked against one table of values.

#include "tests/support/test_time_limit.h"

#include <cstdio>

int main()
{
    std::printf("%u\n", testTimeLimitFromEnvironment());
    return 0;
}
