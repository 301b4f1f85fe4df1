/*
 * Sets the application's window font and makes a control's text fit the pixels the control leaves
 * for it. textRoom asks the style, per kind of control, how wide the text area is once frame,
 * margins, indicator and icon are taken off; fittedFont steps a font's point size down until the
 * widest line fits that room. fitText keeps the control's first point size in a dynamic property,
 * so every new text is fitted from that size again. reserveRoom instead raises a layout-sized
 * control's minimum width by the same measure.
 */
#include "platform/window_font.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QVariant>

#include <algorithm>

namespace {

// The design's font is 8.25 points: 11 pixels at the 96 dots per inch the twips are laid out for.
constexpr double kWindowFontPoints = 8.25;
// The floor of fittedFont: 8.25 points can step down nine times, to 6.0, and no further.
constexpr double kSmallestPoints = 6;
constexpr double kShrinkStep = 0.25;
// Where fitText keeps a control's own point size, to start from it again at the next text.
const char* const kOwnPointSize = "varnicOwnPointSize";
// A line edit keeps this many pixels free on either side of its text, and one for the cursor
// behind it (Qt's line edit scrolls its text once it needs more).
constexpr int kLineEditTextMargin = 2;
constexpr int kLineEditCursorRoom = 2;

int widestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    // Each line is measured on its own, so a two-line text needs only the width of its longer
    // line; an empty text needs 0.
    for (const QStringView line : QStringView(text).split(u'\n')) {
        widest = std::max(widest, metrics.horizontalAdvance(line.toString()));
    }
    return widest;
}

int lineEditRoom(const QLineEdit& edit)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.contentsRect();
    // The frame width counts only when the edit draws a frame; the style places the contents rect
    // inside it.
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents =
        edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit).marginsRemoved(edit.textMargins());
    // A 100-pixel contents rect leaves 100 − 4 − 2 = 94 pixels for the text.
    return contents.width() - 2 * kLineEditTextMargin - kLineEditCursorRoom;
}

int labelRoom(const QLabel& label)
{
    int room = label.contentsRect().width() - 2 * label.margin();
    int indent = label.indent();
    // A framed label with a negative indent is indented by half the advance of 'x'; an unframed
    // one has none.
    if (indent < 0 && label.frameWidth() > 0) {
        indent = label.fontMetrics().horizontalAdvance(u'x') / 2;
    }
    if (indent > 0) {
        const Qt::Alignment alignment = label.alignment();
        // The indent is taken off only on the sides the text is aligned to, so centred text loses
        // none.
        room -= (alignment & Qt::AlignLeft ? indent : 0) + (alignment & Qt::AlignRight ? indent : 0);
    }
    return room;
}

int buttonRoom(const QAbstractButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    // Any button that is neither a check box nor an option button is measured as a push button.
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(&button) != nullptr) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton*>(&button) != nullptr) {
        contents = QStyle::SE_RadioButtonContents;
    } else if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
        if (push->autoDefault()) {
            option.features |= QStyleOptionButton::AutoDefaultButton;
        }
        if (push->isFlat()) {
            option.features |= QStyleOptionButton::Flat;
        }
    }
    int room = button.style()->subElementRect(contents, &option, &button).width();
    if (!button.icon().isNull()) {
        // The icon's width and a 4-pixel gap beside it are not room for text.
        room -= button.iconSize().width() + 4;
    }
    return room;
}

} // namespace

QFont windowFont()
{
    QFont font;
    // Arimo has the same widths; a machine with Arial has the original of both.
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(kWindowFontPoints);
    return font;
}

void useWindowFont()
{
    QApplication::setFont(windowFont());
}

int textRoom(const QWidget& control)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(&control)) {
        return lineEditRoom(*edit);
    }
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        return labelRoom(*label);
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        return buttonRoom(*button);
    }
    return control.contentsRect().width();
}

QFont fittedFont(QFont font, const QString& text, int room)
{
    double size = font.pointSizeF();
    if (size <= 0) {
        return font; // a font given in pixels is left as it is
    }
    // A text still too wide at 6 points keeps that size and overflows; one that already fits keeps
    // the size it came with.
    while (widestLine(QFontMetrics(font), text) > room && size - kShrinkStep >= kSmallestPoints) {
        size -= kShrinkStep;
        font.setPointSizeF(size);
    }
    return font;
}

void fitText(QWidget& control, const QString& text)
{
    QFont font = control.font();
    const QVariant own = control.property(kOwnPointSize);
    // Later calls start from the stored size, so a shorter text can grow back to the control's own
    // size.
    if (own.isValid()) {
        font.setPointSizeF(own.toDouble());
    } else {
        control.setProperty(kOwnPointSize, font.pointSizeF());
    }
    const QFont fitted = fittedFont(font, text, textRoom(control));
    // An unchanged fit leaves the control's font untouched.
    if (fitted != control.font()) {
        control.setFont(fitted);
    }
}

void reserveRoom(QWidget& control, const QString& text)
{
    // The text's width plus the control's overhead: a control 120 pixels wide with 100 of room
    // needs 150 for a 130-pixel text.
    const int needed = widestLine(control.fontMetrics(), text) + control.width() - textRoom(control);
    // An existing larger minimum is never lowered.
    control.setMinimumWidth(std::max(control.minimumWidth(), needed));
}
