// Runs the tests inside a QApplication, offscreen unless a platform was chosen, in the program's
// window font. Each test has the seconds the environment's VARNIC_TEST_TIMEOUT gives when it is
// a valid limit (0: none; test_time_limit.h has the rule), else the build's default: a test that
// runs over ends the process with a line that names it, so a hang in a suite of many tests is
// caught per test. Before it ends it has Qt and the processor let go of the addresses that
// would hide an object a test leaked from LeakSanitizer's check at exit.

#include "platform/window_font.h"
#include "tests/support/stale_qt_references.h"
#include "tests/support/test_time_limit.h"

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
#include <vector>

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

// The C library's memory copy moves data through vector registers and leaves the last of it
// there: with AVX-512, in registers that other code seldom touches, so addresses that the last
// test copied (a large window's list of children, say) are still in them when the program ends.
// LeakSanitizer takes the registers of this thread for references, and would miss a window that
// test leaked. Each of these clears the vector registers of one instruction set.
#if defined(__x86_64__)
[[gnu::target("avx512f")]] void clearZmmRegisters()
{
    asm volatile(".irp reg, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31\n\t"
                 "vpxord %%zmm\\reg, %%zmm\\reg, %%zmm\\reg\n\t"
                 ".endr" ::
                     : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", "xmm11",
                 "xmm12", "xmm13", "xmm14", "xmm15", "xmm16", "xmm17", "xmm18", "xmm19", "xmm20", "xmm21", "xmm22",
                 "xmm23", "xmm24", "xmm25", "xmm26", "xmm27", "xmm28", "xmm29", "xmm30", "xmm31");
}

[[gnu::target("avx")]] void clearYmmRegisters()
{
    asm volatile("vzeroall" ::
                     : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", "xmm11",
                 "xmm12", "xmm13", "xmm14", "xmm15");
}

void clearXmmRegisters()
{
    asm volatile(".irp reg, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\n\t"
                 "pxor %%xmm\\reg, %%xmm\\reg\n\t"
                 ".endr" ::
                     : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", "xmm11",
                 "xmm12", "xmm13", "xmm14", "xmm15");
}
#endif

void clearVectorRegisters()
{
#if defined(__x86_64__)
    // A register set is used only when the processor has it and the operating system saves it.
    if (__builtin_cpu_supports("avx512f")) {
        clearZmmRegisters();
    } else if (__builtin_cpu_supports("avx")) {
        clearYmmRegisters();
    } else {
        clearXmmRegisters();
    }
#endif
}

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    const unsigned seconds = testTimeLimitFromEnvironment();
    if (seconds > 0) {
        std::signal(SIGALRM, testTimedOut);
        ::testing::UnitTest::GetInstance()->listeners().Append(new TestTimeLimit(seconds));
    }
    int result = 0;
    bool trusted = true;
    {
        std::vector<QPointer<QWindow>> windowsLeft;
        {
            QApplication app(argc, argv);
            // The windows are tested in the font the program sets.
            useWindowFont();
            result = RUN_ALL_TESTS();
            trusted = forgetWidgetsUnderMouse();
            // Last, once no more events run: a timer of a leaked window could show its dialog
            // again, and so make it a native window anew that nothing would release.
            windowsLeft = releaseChildWindows();
        }
        // The QApplication frees the other windows left when it goes.
        trusted = windowsReleased(windowsLeft) && trusted;
    }
    // Only once the QApplication has gone: it drops the events still queued, which leaves their
    // receivers' addresses in the queue's buffer too. Then an object any test leaked is
    // reported at exit.
    trusted = releasePostedEventBuffer() && trusted;
    if (!trusted && result == 0) {
        result = 1;
    }
    // Last, so that nothing copies through them after.
    clearVectorRegisters();
    return result;
}
