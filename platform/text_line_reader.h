#pragma once

#include <QByteArrayView>

#include <memory>
#include <optional>

class QIODevice;

// Reads a text file line by line without holding more of it than one block and one line, so a
// damaged file (one line of a hundred megabytes, a binary file without line ends) costs neither
// time nor memory: a line longer than the reader's limit, or a read error, ends the reading as a
// failure, which each file's reader reports by its own failure path. Bytes are Latin-1; lines end
// with LF, a CR before it is dropped, and a file's last line needs no line end. A reader made for
// CrLfLfOrCr also ends a line at a CR that no LF follows (files of old editors). Every text file
// the program reads goes through it; the reader lives as long as one read of one file.
class TextLineReader
{
public:
    enum class LineEnds
    {
        LfOrCrLf,
        CrLfLfOrCr,
    };

    // `maxLine`: the longest line (without its line end) the file's format can hold.
    TextLineReader(QIODevice& device, qsizetype maxLine, LineEnds ends = LineEnds::LfOrCrLf);
    ~TextLineReader();
    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;

    // The next line, valid until the next call; nothing at the end of the file or on a failure.
    std::optional<QByteArrayView> next();
    bool failed() const { return m_failure != Failure::None; }
    // The failure was a line longer than the limit (not a read error).
    bool tooLong() const { return m_failure == Failure::TooLong; }

private:
    enum class Failure
    {
        None,
        TooLong,
        ReadError,
    };

    // A block of the file, behind room for the rest of a line: small beside what the readers
    // build from a file (a graph channel's buffer is 1.08 MB).
    static constexpr qsizetype kBlock = qsizetype{256} * 1024;

    bool fill();
    // The first line end at or after `from`, or -1.
    qsizetype findLineEnd(qsizetype from) const;
    // The line from m_start to `stop` (a CR before it dropped); reading goes on at `next`.
    std::optional<QByteArrayView> take(qsizetype stop, qsizetype next);

    QIODevice& m_device;
    const qsizetype m_maxLine;
    const qsizetype m_capacity;
    const LineEnds m_ends;
    std::unique_ptr<char[]> m_data;
    qsizetype m_start = 0;
    qsizetype m_end = 0;
    bool m_atEnd = false;
    Failure m_failure = Failure::None;
};
