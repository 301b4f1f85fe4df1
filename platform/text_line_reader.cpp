#include "platform/text_line_reader.h"

#include <QIODevice>

#include <cstring>

TextLineReader::TextLineReader(QIODevice& device, qsizetype maxLine, LineEnds ends)
    : m_device(device)
    , m_maxLine(maxLine < 0 ? 0 : maxLine)
    , m_capacity(kBlock + m_maxLine + 2)
    , m_ends(ends)
{}

TextLineReader::~TextLineReader() = default;

bool TextLineReader::fill()
{
    if (!m_data) {
        m_data = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(m_capacity));
    }
    // The unread rest (at most a line and its line end) moves to the front, then a block is read
    // behind it.
    std::memmove(m_data.get(), m_data.get() + m_start, static_cast<size_t>(m_end - m_start));
    m_end -= m_start;
    m_start = 0;
    const qint64 got = m_device.read(m_data.get() + m_end, m_capacity - m_end);
    if (got < 0) {
        m_failure = Failure::ReadError;
        return false;
    }
    m_end += got;
    m_atEnd = got == 0;
    return got > 0;
}

qsizetype TextLineReader::findLineEnd(qsizetype from) const
{
    const char* data = m_data.get();
    if (m_ends == LineEnds::LfOrCrLf) {
        const void* found = std::memchr(data + from, '\n', static_cast<size_t>(m_end - from));
        return found == nullptr ? -1 : static_cast<const char*>(found) - data;
    }
    for (qsizetype i = from; i < m_end; ++i) {
        if (data[i] == '\n' || data[i] == '\r') {
            return i;
        }
    }
    return -1;
}

std::optional<QByteArrayView> TextLineReader::take(qsizetype stop, qsizetype next)
{
    if (stop > m_start && m_data[stop - 1] == '\r') {
        --stop;
    }
    const QByteArrayView line(m_data.get() + m_start, stop - m_start);
    m_start = next;
    if (line.size() > m_maxLine) {
        m_failure = Failure::TooLong;
        return std::nullopt;
    }
    return line;
}

std::optional<QByteArrayView> TextLineReader::next()
{
    if (failed()) {
        return std::nullopt;
    }
    qsizetype searched = m_start;
    for (;;) {
        if (m_data) {
            const qsizetype end = findLineEnd(searched);
            if (end >= 0 && m_data[end] == '\n') {
                return take(end, end + 1);
            }
            if (end >= 0 && end + 1 < m_end) {
                // A CR: with an LF behind it the two are one line end.
                return take(end, m_data[end + 1] == '\n' ? end + 2 : end + 1);
            }
            // A CR as the last byte read so far is looked at again once the next block is in:
            // an LF may follow it there.
            searched = end >= 0 ? end : m_end;
        }
        if (m_end - m_start > m_maxLine + 1) {
            m_failure = Failure::TooLong;
            return std::nullopt;
        }
        // fill() moves everything from m_start on to the front.
        const qsizetype resumeAt = searched - m_start;
        if (m_atEnd || !fill()) {
            if (failed() || m_start >= m_end) {
                return std::nullopt;
            }
            // The last line has no line end (or a CR alone, which take() drops).
            return take(m_end, m_end);
        }
        searched = resumeAt;
    }
}
