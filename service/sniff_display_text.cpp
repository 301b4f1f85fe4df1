/*
 * Appends a display line, dropping the text's front once it exceeds the limit.
 */
#include "service/sniff_display_text.h"

void SniffDisplayText::append(const QString& line)
{
    if (m_text.size() > kLimit) {
        m_text.remove(0, kDropped);
        ++m_drops;
    }
    m_text += line;
    m_appended += static_cast<uint64_t>(line.size());
}
