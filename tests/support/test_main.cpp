// Runs the tests inside a QApplication, offscreen unless a platform was chosen, in the program's
// window font. Each test has VARNIC_TEST_TIMEOUT seconds when the environment gives it (0: no
// limit), else the build's default: a test that runs over ends the process with a line that
// names it, so a hang in a suite of many tests is caught per test.

#include "platform/window_font.h"
#include "tests/support/stale_qt_references.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The line the alarm writes, made before the test starts: a signal handler may only write.
std::array<char, 512> g_timeoutLine{};
size_t g_timeoutLineLength = 0;

extern "C" void testTimedOut(int /*signal*/)
{
    const ssize_t written = write(STDOUT_FILENO, g_timeoutLine.data(), g_timeoutLineLength);
    (void)written;
    _exit(124);
}

// Arms the alarm for each test and for the end of the program.
class TestTimeLimit : public ::testing::EmptyTestEventListener
{
public:
    explicit TestTimeLimit(unsigned seconds)
        : m_seconds(seconds)
    {}

    void OnTestStart(const ::testing::TestInfo& test) override
    {
        arm(std::string("[  TIMEOUT ] ") + test.test_suite_name() + '.' + test.name() + " did not end within " +
            std::to_string(m_seconds) + " s\n");
    }
    void OnTestEnd(const ::testing::TestInfo& /*test*/) override { alarm(0); }
    void OnTestProgramEnd(const ::testing::UnitTest& /*unitTest*/) override
    {
        arm("[  TIMEOUT ] the test program did not end within " + std::to_string(m_seconds) + " s of its last test\n");
    }

private:
    void arm(const std::string& line)
    {
        g_timeoutLineLength = std::min(line.size(), g_timeoutLine.size());
        std::memcpy(g_timeoutLine.data(), line.data(), g_timeoutLineLength);
        // What was printed so far is out before a time-out can end the process.
        std::fflush(stdout);
        alarm(m_seconds);
    }

    unsigned m_seconds;
};

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    long seconds = VARNIC_DEFAULT_TEST_TIMEOUT;
    if (const char* limit = std::getenv("VARNIC_TEST_TIMEOUT")) {
        seconds = std::strtol(limit, nullptr, 10);
    }
    if (seconds > 0) {
        std::signal(SIGALRM, testTimedOut);
        ::testing::UnitTest::GetInstance()->listeners().Append(new TestTimeLimit(static_cast<unsigned>(seconds)));
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        // The windows are tested in the font the program sets.
        useWindowFont();
        result = RUN_ALL_TESTS();
        forgetLastMouseReceiver();
    }
    // Only once the QApplication has gone: it drops the events still queued, which leaves their
    // receivers' addresses in the queue's buffer too. Then an object any test leaked is
    // reported at exit.
    if (!releasePostedEventBuffer()) {
        return result == 0 ? 1 : result;
    }
    return result;
}
