/*
 * Shortens long texts for message boxes around a "..." marker.
 */
#include "platform/prompts.h"

QString boxQuote(const QString& text)
{
    if (text.size() <= kBoxQuoteLength) {
        return text;
    }
    const QString cut = QStringLiteral("...");
    // (260 - 3) / 2 = 128 characters stay at each end, so a shortened text is at most 259 long.
    const qsizetype keep = (kBoxQuoteLength - cut.size()) / 2;
    // Neither end splits a character that takes two UTF-16 units.
    qsizetype headEnd = keep;
    if (text.at(headEnd - 1).isHighSurrogate()) {
        --headEnd;
    }
    qsizetype tailStart = text.size() - keep;
    if (text.at(tailStart).isLowSurrogate()) {
        ++tailStart;
    }
    return text.left(headEnd) + cut + text.mid(tailStart);
}
