#include "tests/support/test_time_limit.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

unsigned testTimeLimitFromEnvironment()
{
    const char* text = std::getenv("VARNIC_TEST_TIMEOUT");
    if (text == nullptr) {
        return VARNIC_DEFAULT_TEST_TIMEOUT;
    }
    // from_chars takes decimal digits alone for an unsigned number: no blank, no sign, and the
    // whole text must be read. A number too large for alarm() fails the range check, not wraps.
    const char* end = text + std::strlen(text);
    unsigned long long seconds = 0;
    const auto [stop, error] = std::from_chars(text, end, seconds);
    if (error == std::errc() && stop == end && seconds <= VARNIC_MAX_TEST_TIMEOUT) {
        return static_cast<unsigned>(seconds);
    }
    std::fprintf(stderr,
        "VARNIC_TEST_TIMEOUT='%s' is not a whole number of seconds from 0 to %u; each test has the default "
        "limit of %u s\n",
        text, static_cast<unsigned>(VARNIC_MAX_TEST_TIMEOUT), static_cast<unsigned>(VARNIC_DEFAULT_TEST_TIMEOUT));
    return VARNIC_DEFAULT_TEST_TIMEOUT;
}
