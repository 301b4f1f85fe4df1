/*
 * Checks boxQuote. Texts of up to kBoxQuoteLength units come back unchanged. Longer ones are cut
 * to at most that length, keeping their start and end around a "..." in the middle, and a cut must
 * never leave half of a UTF-16 surrogate pair.
 */
#include "platform/prompts.h"

#include <gtest/gtest.h>

TEST(BoxQuoteTest, ShortTextsStayWholeAndLongOnesKeepBothEnds)
{
    const QString path = QStringLiteral("C:\\Projects\\unit.vsn");
    EXPECT_EQ(boxQuote(path), path);
    const QString atLimit(kBoxQuoteLength, u'x');
    EXPECT_EQ(boxQuote(atLimit), atLimit);

    const QString longPath = QStringLiteral("/home/") + QString(5000, u'd') + QStringLiteral("/unit.vsn");
    const QString cut = boxQuote(longPath);
    EXPECT_LE(cut.size(), kBoxQuoteLength);
    EXPECT_TRUE(cut.startsWith(QStringLiteral("/home/ddd")));
    EXPECT_TRUE(cut.endsWith(QStringLiteral("ddd/unit.vsn")));
    EXPECT_TRUE(cut.contains(QStringLiteral("d...d")));
}

TEST(BoxQuoteTest, ACutNeverSplitsACharacterOfTwoUnits)
{
    // Characters beyond the 16-bit range, at every offset against the cut.
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");
    // With shift 0 the pairs start at even offsets and with shift 1 at odd ones, so the cut falls
    // both between pairs and inside them.
    for (int shift = 0; shift < 2; ++shift) {
        QString text = QString(shift, u'a');
        // Three times the limit makes sure the text is always cut.
        while (text.size() < 3 * kBoxQuoteLength) {
            text += clef;
        }
        const QString cut = boxQuote(text);
        for (qsizetype i = 0; i < cut.size(); ++i) {
            if (cut.at(i).isHighSurrogate()) {
                // A high surrogate at the very end would mean the cut dropped its low half.
                ASSERT_LT(i + 1, cut.size());
                EXPECT_TRUE(cut.at(i + 1).isLowSurrogate());
            } else if (cut.at(i).isLowSurrogate()) {
                ASSERT_GT(i, 0);
                EXPECT_TRUE(cut.at(i - 1).isHighSurrogate());
            }
        }
    }
}
