#include "platform/conversions.h"
#include "protocol/port_loss.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/fake_serial_line.h"

#include <gtest/gtest.h>

namespace {

const QString kLostBox = QStringLiteral("Communication port 5 is no longer available.\r\nThe tool waits.");

struct GuardRig
{
    explicit GuardRig(PortLossGuard::OnLoss onLoss)
        : guard(prompts, QStringLiteral("The tool waits."), onLoss)
    {
        line.setPortNumber(5);
    }
    // The adapter is pulled while the port is open: the line closes itself and tells, and the
    // tool, idle, only has the loss noted.
    void pull()
    {
        line.close();
        line.failNextOpens(OpenResult::Failed, ErrInvalidPortNumber);
        guard.lineError(LineError::DeviceLost, line, false);
    }
    void plugIn() { line.failNextOpens(OpenResult::Opened, 0); }
    // A try: the box when the port is found gone.
    OpenResult tryOpen()
    {
        line.close();
        const OpenResult result = guard.open(line);
        if (guard.lost()) {
            guard.tell(line);
        }
        return result;
    }
    int boxes() const { return static_cast<int>(prompts.messages().size()); }

    FakePrompts prompts;
    FakeSerialLine line;
    PortLossGuard guard;
};

} // namespace

TEST(PortLossGuardTest, AHoldingToolIsToldOnceALossAndAgainForTheNextOne)
{
    GuardRig rig(PortLossGuard::OnLoss::Hold);
    ASSERT_EQ(rig.tryOpen(), OpenResult::Opened);
    EXPECT_FALSE(rig.guard.lost());
    rig.pull();
    EXPECT_TRUE(rig.guard.lost());
    rig.guard.tell(rig.line);
    ASSERT_EQ(rig.boxes(), 1);
    EXPECT_EQ(rig.prompts.lastMessage().text, kLostBox);
    EXPECT_EQ(rig.prompts.lastMessage().title, QStringLiteral("Communication Error"));
    EXPECT_EQ(rig.prompts.lastMessage().icon, MsgIcon::Critical);

    // The tool's own tries while the port is gone stay quiet, and a repeated report is no news.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rig.tryOpen(), OpenResult::Failed);
        EXPECT_TRUE(rig.guard.lost());
    }
    EXPECT_FALSE(rig.guard.lineError(LineError::DeviceLost, rig.line, true));
    EXPECT_EQ(rig.boxes(), 1);

    rig.plugIn();
    EXPECT_EQ(rig.tryOpen(), OpenResult::Opened);
    EXPECT_FALSE(rig.guard.lost());

    // Pulled again, this time found by an open: a new loss, told again.
    rig.line.failNextOpens(OpenResult::Failed, ErrInvalidPortNumber);
    EXPECT_EQ(rig.tryOpen(), OpenResult::Failed);
    EXPECT_TRUE(rig.guard.lost());
    EXPECT_EQ(rig.boxes(), 2);
    rig.tryOpen();
    EXPECT_EQ(rig.boxes(), 2);
}

TEST(PortLossGuardTest, AStoppingToolIsToldAtEveryTryWhileThePortIsGone)
{
    GuardRig rig(PortLossGuard::OnLoss::Stop);
    rig.tryOpen();
    rig.pull();
    rig.guard.tell(rig.line);
    EXPECT_FALSE(rig.guard.lineError(LineError::DeviceLost, rig.line, true));
    rig.tryOpen();
    rig.tryOpen();
    ASSERT_EQ(rig.boxes(), 3);
    EXPECT_EQ(rig.prompts.lastMessage().text, kLostBox);
    rig.plugIn();
    EXPECT_EQ(rig.tryOpen(), OpenResult::Opened);
    EXPECT_EQ(rig.boxes(), 3);
}

// Only a port that opened before and now has no device is lost; any other failed open is the
// tool's to report as before, and ends a loss.
TEST(PortLossGuardTest, OtherOpenFailuresAreNoLoss)
{
    struct Case
    {
        const char* name;
        bool openedBefore;
        int port;
        OpenResult result;
        int error;
    };
    const Case cases[] = {
        {"a port that never opened", false, 5, OpenResult::Failed, ErrInvalidPortNumber},
        {"another port", true, 6, OpenResult::Failed, ErrInvalidPortNumber},
        {"a busy port", true, 5, OpenResult::Occupied, ErrPortAlreadyOpen},
        {"a refused port", true, 5, OpenResult::Failed, ErrPermissionDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuardRig rig(PortLossGuard::OnLoss::Hold);
        if (c.openedBefore) {
            rig.tryOpen();
            rig.pull();
            ASSERT_TRUE(rig.guard.lost());
        }
        rig.line.setPortNumber(c.port);
        rig.line.failNextOpens(c.result, c.error);
        EXPECT_EQ(rig.guard.open(rig.line), c.result);
        EXPECT_FALSE(rig.guard.lost());
        EXPECT_EQ(rig.boxes(), 0);
    }
}

// A line error reaches a tool through the guard: only a loss not known yet, while the tool has a
// job, makes the tool do what a loss does to it, and then the box; the loss is kept either way.
TEST(PortLossGuardTest, ALineErrorStopsABusyToolOnceAtANewLossAndThenTellsIt)
{
    struct Case
    {
        const char* name;
        LineError error;
        bool busy;
        bool knownLoss;
        bool acts;
        bool lostAfter;
    };
    const Case cases[] = {
        {"a new loss while busy", LineError::DeviceLost, true, false, true, true},
        {"a new loss while idle", LineError::DeviceLost, false, false, false, true},
        {"a second report of one loss", LineError::DeviceLost, true, true, false, true},
        {"a framing error", LineError::Framing, true, false, false, false},
        {"a receive overflow", LineError::ReceiveOverflow, true, false, false, false},
        {"data lost", LineError::DataLost, true, false, false, false},
        {"a transmit overflow", LineError::TransmitOverflow, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const PortLossGuard::OnLoss onLoss : {PortLossGuard::OnLoss::Stop, PortLossGuard::OnLoss::Hold}) {
            GuardRig rig(onLoss);
            rig.tryOpen();
            if (c.knownLoss) {
                rig.pull();
            }
            // What the tool does at a loss, and whether the box was already up when it did it.
            int stops = 0;
            int boxesWhenStopped = -1;
            const bool told = rig.guard.lineError(c.error, rig.line, c.busy, [&] {
                ++stops;
                boxesWhenStopped = rig.boxes();
            });
            EXPECT_EQ(told, c.acts);
            EXPECT_EQ(stops, c.acts ? 1 : 0);
            EXPECT_EQ(boxesWhenStopped, c.acts ? 0 : -1) << "the tool stops before the box";
            ASSERT_EQ(rig.boxes(), c.acts ? 1 : 0);
            if (c.acts) {
                EXPECT_EQ(rig.prompts.lastMessage().text, kLostBox);
            }
            EXPECT_EQ(rig.guard.lost(), c.lostAfter);
        }
    }
}
