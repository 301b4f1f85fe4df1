/*
 * Tests the path helpers: localPath maps stored Windows-style paths onto the program and home
 * directories, fileKind takes a lowercased three-character suffix, and fileNameOf splits on either
 * kind of separator.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

TEST(PathsTest, MapsStoredWindowsPathsWhenUsed)
{
    const QString program = QStringLiteral("/opt/varnic");
    const QString home = QStringLiteral("/home/eng");
    struct Case
    {
        const char* stored;
        const char* expected;
    };
    const Case cases[] = {
        {"C:\\", "/home/eng/"},
        {"c:\\data\\screen.vsn", "/home/eng/data/screen.vsn"},
        {".\\HELP.HTML", "/opt/varnic/HELP.HTML"},
        {"/tmp/a\\b.vsn", "/tmp/a/b.vsn"},
        {"relative/x.prj", "relative/x.prj"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(localPath(QString::fromLatin1(c.stored), program, home), QString::fromLatin1(c.expected));
    }
}

TEST(PathsTest, FileKindIsTheLastThreeCharactersLowerCased)
{
    EXPECT_EQ(fileKind(QStringLiteral("/a/b/Memory.MAP")), QStringLiteral("map"));
    EXPECT_EQ(fileKind(QStringLiteral("x.vsn")), QStringLiteral("vsn"));
    // Names shorter than three characters come back whole.
    EXPECT_EQ(fileKind(QStringLiteral("ab")), QStringLiteral("ab"));
}

TEST(PathsTest, FileNameIsTheTextAfterTheLastSeparatorOfEitherKind)
{
    EXPECT_EQ(fileNameOf(QStringLiteral("C:\\Plant\\screen.vsn")), QStringLiteral("screen.vsn"));
    EXPECT_EQ(fileNameOf(QStringLiteral("C:\\Plant/mixed\\pump.vsn")), QStringLiteral("pump.vsn"));
    EXPECT_EQ(fileNameOf(QStringLiteral("/home/eng/")), QString());
    EXPECT_EQ(fileNameOf(QStringLiteral("plain.vsn")), QStringLiteral("plain.vsn"));
}
