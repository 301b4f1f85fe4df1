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
    // The adapter is pulled while the port is open: the line closes itself and tells.
    bool pull()
    {
        line.close();
        line.failNextOpens(OpenResult::Failed, ErrInvalidPortNumber);
        return guard.deviceLost();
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
    ASSERT_TRUE(rig.pull());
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
    EXPECT_FALSE(rig.guard.deviceLost());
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
    ASSERT_TRUE(rig.pull());
    rig.guard.tell(rig.line);
    EXPECT_FALSE(rig.guard.deviceLost());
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
            ASSERT_TRUE(rig.pull());
            ASSERT_TRUE(rig.guard.lost());
        }
        rig.line.setPortNumber(c.port);
        rig.line.failNextOpens(c.result, c.error);
        EXPECT_EQ(rig.guard.open(rig.line), c.result);
        EXPECT_FALSE(rig.guard.lost());
        EXPECT_EQ(rig.boxes(), 0);
    }
}
