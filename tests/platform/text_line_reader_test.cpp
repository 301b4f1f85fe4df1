#include "platform/conversions.h"
#include "platform/text_file.h"
#include "platform/text_line_reader.h"
#include "tests/support/test_util.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr qsizetype kLimit = qsizetype{64} * 1024;

// Every line the reader gives, and whether it failed.
struct ReadOut
{
    QList<QByteArray> lines;
    bool failed = false;
    bool tooLong = false;
};

ReadOut readAll(QByteArray bytes, qsizetype limit, TextLineReader::LineEnds ends = TextLineReader::LineEnds::LfOrCrLf)
{
    QBuffer device(&bytes);
    EXPECT_TRUE(device.open(QIODevice::ReadOnly));
    TextLineReader reader(device, limit, ends);
    ReadOut out;
    while (const auto line = reader.next()) {
        out.lines.append(line->toByteArray());
    }
    out.failed = reader.failed();
    out.tooLong = reader.tooLong();
    // Once ended, it stays ended.
    EXPECT_FALSE(reader.next().has_value());
    return out;
}

// A device that hands out its bytes one at a time.
class TrickleDevice : public QIODevice
{
public:
    explicit TrickleDevice(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {}
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (maxSize <= 0 || m_pos >= m_bytes.size()) {
            return 0;
        }
        data[0] = m_bytes[m_pos++];
        return 1;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qsizetype m_pos = 0;
};

} // namespace

TEST(TextLineReaderTest, LinesEndWithCrLfOrLfAcrossBlocks)
{
    // Lines that straddle the reader's blocks come out whole.
    QByteArray bytes = "first\r\nsecond\n\r\n";
    QList<QByteArray> expected{"first", "second", ""};
    for (int i = 0; i < 20; ++i) {
        const QByteArray wide(kLimit - i, static_cast<char>('a' + i));
        bytes += wide + (i % 2 == 0 ? "\r\n" : "\n");
        expected.append(wide);
    }
    bytes += "last";
    expected.append("last");
    const ReadOut out = readAll(bytes, kLimit);
    EXPECT_EQ(out.lines, expected);
    EXPECT_FALSE(out.failed);
}

TEST(TextLineReaderTest, ALineBeyondTheLimitFailsTheRead)
{
    const ReadOut tooLong = readAll("ok\r\n" + QByteArray(kLimit + 1, 'x') + "\r\nnever", kLimit);
    EXPECT_EQ(tooLong.lines, QList<QByteArray>{"ok"});
    EXPECT_TRUE(tooLong.failed);
    EXPECT_TRUE(tooLong.tooLong);

    // Far beyond it, without any line end: refused after the first blocks.
    const ReadOut endless = readAll(QByteArray(8 * kLimit, 'z'), kLimit);
    EXPECT_TRUE(endless.lines.isEmpty());
    EXPECT_TRUE(endless.tooLong);

    // A line of exactly the limit, without a line end or before a CR LF, is still a line.
    const ReadOut atLimit = readAll(QByteArray(kLimit, 'y'), kLimit);
    ASSERT_EQ(atLimit.lines.size(), 1);
    EXPECT_EQ(atLimit.lines.front().size(), kLimit);
    EXPECT_FALSE(atLimit.failed);
    const ReadOut atLimitCrLf = readAll(QByteArray(kLimit, 'y') + "\r\n", kLimit);
    EXPECT_EQ(atLimitCrLf.lines.size(), 1);
    EXPECT_FALSE(atLimitCrLf.failed);
}

TEST(TextLineReaderTest, LineEndsOfEachKind)
{
    using enum TextLineReader::LineEnds;
    const struct
    {
        QByteArray bytes;
        TextLineReader::LineEnds ends;
        QList<QByteArray> lines;
    } cases[] = {
        // A CR alone is part of the line unless the reader is asked to end lines there.
        {"a\rb\r\nc\n", LfOrCrLf, {"a\rb", "c"}},
        {"a\rb\r\nc\n", CrLfLfOrCr, {"a", "b", "c"}},
        {"one\rtwo\rthree\r", CrLfLfOrCr, {"one", "two", "three"}},
        {"one\r\rthree", CrLfLfOrCr, {"one", "", "three"}},
        {"one\r\r\nthree\n\r", CrLfLfOrCr, {"one", "", "three", ""}},
        {"last\r", LfOrCrLf, {"last"}},
        {"", CrLfLfOrCr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        const ReadOut out = readAll(c.bytes, kLimit, c.ends);
        EXPECT_EQ(out.lines, c.lines);
        EXPECT_FALSE(out.failed);
    }
}

TEST(TextLineReaderTest, ALineEndSplitBetweenTwoReadsIsOneLineEnd)
{
    // A device that gives one byte a read puts every line end across two reads.
    for (const auto ends : {TextLineReader::LineEnds::LfOrCrLf, TextLineReader::LineEnds::CrLfLfOrCr}) {
        TrickleDevice device("ab\r\ncd\r\n\r\nef\r");
        ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        TextLineReader reader(device, kLimit, ends);
        QList<QByteArray> lines;
        while (const auto line = reader.next()) {
            lines.append(line->toByteArray());
        }
        EXPECT_EQ(lines, (QList<QByteArray>{"ab", "cd", "", "ef"}));
        EXPECT_FALSE(reader.failed());
    }
}

TEST(TextLineReaderTest, ReadTextFileRefusesAHugeLineWithOverflowAndKeepsTheLinesBefore)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.txt"));
    ASSERT_TRUE(writeHugeLine(path, "before\r\n", 20, 'h'));
    const TextReadResult read = readTextFile(path);
    EXPECT_EQ(read.error, ErrOverflow);
    EXPECT_EQ(read.lines, QStringList{QStringLiteral("before")});
    EXPECT_TRUE(readTextFile(path, qsizetype{21} * 1024 * 1024).ok());
}
