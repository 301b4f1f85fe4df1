/*
 * Shows the traffic of a SniffCapture, which the window creates with itself as its SnifferView. It
 * also lets the user place sniff locations on the window by dragging their name boxes. The capture
 * reports changes through the view callbacks, and the window collects them and applies them at
 * most once per refresh interval. Each location has three boxes, created on demand and kept at the
 * same index in RAM_TEXT, RAM_ID, RAM_VALUE and m_shownColour. A drag runs in two stages: a mouse
 * press on a name box is taken up by an event filter, and after that the window grabs the mouse
 * until the drop. The settings dialog is a child window sharing the same capture.
 */
#include "service/frm_sniffer.h"

#include "model/twips.h"
#include "platform/line_text_view.h"
#include "platform/make_control.h"
#include "platform/timer.h"
#include "platform/window_font.h"
#include "service/frm_sniff_settings.h"
#include "service/sniff_decode.h"
#include "service/sniff_display_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRubberBand>

#include <string_view>
#include <utility>

namespace {

// The boxes and the message box follow the traffic at most this often; a saturated line brings
// hundreds of frames a second.
constexpr int kRefreshMs = 250;

QRect twipsRect(float left, float top, float width, float height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

QRect boxRect(const SniffBox& box)
{
    return twipsRect(box.left, box.top, box.width, box.height);
}

QColor bgrColour(int32_t bgr)
{
    // The colour is packed as blue, green and red from the high byte down, so 0x0000FF gives pure
    // red and 0xFF0000 pure blue.
    return {bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF};
}

void setBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}

// The button numbers of a mouse press: 1 left, 2 right, 4 middle.
int buttonNumber(Qt::MouseButton button)
{
    // Any other button gives 0.
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

void setIfChanged(QLineEdit* box, const QString& text)
{
    // Refitting the font and rewriting the text only on a change keeps frequent refreshes cheap.
    // Moving the cursor to 0 shows the start of a long text.
    if (box->text() != text) {
        fitText(*box, text);
        box->setText(text);
        box->setCursorPosition(0);
    }
}

void placeIfChanged(QWidget* widget, const SniffBox& box)
{
    const QRect rect = boxRect(box);
    if (widget->geometry() != rect) {
        widget->setGeometry(rect);
    }
    // The two are equal exactly when the widget's visibility disagrees with the layout, so only a
    // mismatch calls setVisible.
    if (widget->isHidden() == box.visible) {
        widget->setVisible(box.visible);
    }
}

} // namespace

frmSniffer::frmSniffer(const ToolServices& services, SniffDisplayText& ReceivedText, QWidget* parent)
    : QDialog(parent)
    , m_refreshTimer(services.makeTimer())
{
    setObjectName(QStringLiteral("frmSniffer"));
    setWindowTitle(QStringLiteral("Sniffer"));
    setFixedSize(twipsToPixels(SniffLayout::kClientWidth), twipsToPixels(SniffLayout::kClientHeight));
    SnifferView& view = *this;
    // The capture is created before the controls and the settings dialog, because both use it.
    m_capture = std::make_unique<SniffCapture>(services, ReceivedText, view);
    buildControls();
    m_settings = new frm_Sniff_Settings(services, *m_capture, this);
    connect(m_refreshTimer.get(), &Timer::timeout, this, &frmSniffer::onRefreshTimer);
}

frmSniffer::~frmSniffer()
{
    // Form_Unload runs only once, so the call here does nothing if closeEvent has already
    // unloaded.
    Form_Unload();
}

void frmSniffer::buildControls()
{
    Text2 = makeControl<QLineEdit>(this, QStringLiteral("Text2"), QStringLiteral("Master to slave"));
    Text2->setGeometry(twipsRect(11640, 120, 1335, 285));
    Text3 = makeControl<QLineEdit>(this, QStringLiteral("Text3"), QStringLiteral("Slave to master"));
    Text3->setGeometry(twipsRect(11640, 480, 1335, 285));
    // The two legends show the colours used for each direction of traffic. They are read-only and
    // take no focus.
    for (auto [legend, colour] : {std::pair{Text2, kSniffMasterColour}, std::pair{Text3, kSniffSlaveColour}}) {
        legend->setReadOnly(true);
        legend->setFocusPolicy(Qt::NoFocus);
        setBackground(legend, bgrColour(colour));
    }

    Frame3 = makeControl<QGroupBox>(this, QStringLiteral("Frame3"), QStringLiteral("Detected ID's"));
    Frame3->setGeometry(twipsRect(13080, 0, 1215, 8535));
    List_DisplayDetectedID = makeControl<QListWidget>(Frame3, QStringLiteral("List_DisplayDetectedID"));
    List_DisplayDetectedID->setGeometry(twipsRect(240, 240, 735, 8055));

    Frame1 = makeControl<QGroupBox>(this, QStringLiteral("Frame1"), QStringLiteral("Received message "));
    Frame1->setGeometry(twipsRect(0, 8520, 14295, 3255));
    // The message box paints only the lines in view: a saturated bus adds hundreds a second.
    Text1 = makeControl<LineTextView>(Frame1, QStringLiteral("Text1"));
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    Text1->setFont(courier);
    Text1->setGeometry(twipsRect(120, 600, 14055, 2535));
    const std::pair<const char*, float> columns[] = {{"Date", 480}, {"Time", 3600}, {"Message", 4920}, {"ID", 6960},
        {"MSB", 7680}, {"LSB", 8280}, {"Message type", 9240}, {"Log", 11280}};
    for (const auto& [caption, left] : columns) {
        auto* label = new QLabel(QString::fromLatin1(caption), Frame1);
        label->setGeometry(twipsRect(left, 240, caption == std::string_view("Message type") ? 1500 : 700, 255));
    }
    LogCheck = makeControl<QCheckBox>(Frame1, QStringLiteral("LogCheck"));
    LogCheck->setGeometry(twipsRect(11640, 240, 300, 255));
    Command1 = makeControl<QPushButton>(Frame1, QStringLiteral("Command1"), QStringLiteral("Run"));
    Command1->setGeometry(twipsRect(12120, 240, 855, 255));
    Command2 = makeControl<QPushButton>(Frame1, QStringLiteral("Command2"), QStringLiteral("Stop"));
    Command2->setGeometry(twipsRect(13200, 240, 855, 255));
    connect(Command1, &QPushButton::clicked, this, &frmSniffer::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmSniffer::Command2_Click);
    connect(LogCheck, &QCheckBox::clicked, this, &frmSniffer::LogCheck_Click);

    m_dragOutline = new QRubberBand(QRubberBand::Rectangle, this);
    m_dragOutline->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dragOutline->hide();

    // Location 0 gets its boxes at once. Later ones appear when the capture first reports them.
    ensureBoxes(0);
}

void frmSniffer::ensureBoxes(int index)
{
    // Grows all four per-location vectors together, one index at a time, so that any index up to
    // `index` exists in each of them.
    while (static_cast<int>(RAM_TEXT.size()) <= index) {
        const int i = static_cast<int>(RAM_TEXT.size());
        auto* name = makeControl<QLineEdit>(this, indexedName(QStringLiteral("RAM_TEXT"), i));
        auto* id = makeControl<QLineEdit>(this, indexedName(QStringLiteral("RAM_ID"), i));
        auto* value = makeControl<QLineEdit>(this, indexedName(QStringLiteral("RAM_VALUE"), i));
        for (QLineEdit* box : {name, id, value}) {
            box->setReadOnly(true);
            box->setFocusPolicy(Qt::NoFocus);
            box->hide();
        }
        name->setToolTip(QStringLiteral("Drag to move, double click to change the properties"));
        // Only name boxes get the filter: they alone start drags and open the settings.
        name->installEventFilter(this);
        RAM_TEXT.push_back(name);
        RAM_ID.push_back(id);
        RAM_VALUE.push_back(value);
        m_shownColour.emplace_back();
    }
}

bool frmSniffer::Form_Load()
{
    return m_capture->Form_Load();
}

void frmSniffer::Form_Unload()
{
    // Guarded because both closeEvent and the destructor call it.
    if (m_unloaded) {
        return;
    }
    m_unloaded = true;
    // The timer is stopped before the capture unloads, so no refresh reaches the capture
    // afterwards.
    m_refreshTimer->stop();
    m_capture->Form_Unload();
}

void frmSniffer::closeEvent(QCloseEvent* event)
{
    // The settings dialog is hidden first, since it edits the capture that is about to unload.
    m_settings->hide();
    Form_Unload();
    QDialog::closeEvent(event);
}

void frmSniffer::Command1_Click()
{
    m_capture->Command1_Click();
}

void frmSniffer::Command2_Click()
{
    // The box freezes with every line that came while it followed the traffic.
    if (m_textPending) {
        // Shown before the capture stops, so a stop inside a refresh interval does not leave
        // recent lines unshown.
        m_textPending = false;
        syncDisplay();
    }
    m_capture->Command2_Click();
}

void frmSniffer::LogCheck_Click()
{
    m_capture->LogCheck_Click(LogCheck->isChecked());
}

void frmSniffer::RAM_TEXT_DblClick(int Index)
{
    EditSniffLocation(Index);
}

void frmSniffer::EditSniffLocation(int Index)
{
    m_settings->EditSniffLocation(Index);
}

// --- SnifferView ---------------------------------------------------------------------------

void frmSniffer::boxesChanged(int index)
{
    const SniffLayout& layout = m_capture->layout();
    // Indexes the layout does not hold are ignored, as are updates queued for them.
    if (!layout.exists(index)) {
        return;
    }
    ensureBoxes(index);
    const SniffLocationBoxes& boxes = layout.boxes(index);
    QLineEdit* name = RAM_TEXT.at(static_cast<size_t>(index));
    QLineEdit* id = RAM_ID.at(static_cast<size_t>(index));
    QLineEdit* value = RAM_VALUE.at(static_cast<size_t>(index));
    // Placed first: a text that is longer than its box gets a smaller font for the box it is in.
    placeIfChanged(name, boxes.name);
    placeIfChanged(id, boxes.id);
    placeIfChanged(value, boxes.value);
    setIfChanged(name, boxes.nameText);
    setIfChanged(id, boxes.idText);
    setIfChanged(value, boxes.valueText);
    // A colour is applied only when the layout gives one and it differs from what was last
    // painted. An empty colour leaves the boxes as they are.
    std::optional<int32_t>& shown = m_shownColour.at(static_cast<size_t>(index));
    if (boxes.colour && shown != boxes.colour) {
        for (QLineEdit* box : {name, id, value}) {
            setBackground(box, bgrColour(*boxes.colour));
        }
        shown = boxes.colour;
    }
    if (value->isEnabled() != boxes.valueEnabled) {
        value->setEnabled(boxes.valueEnabled);
    }
}

void frmSniffer::displayedIdAdded(const QString& id)
{
    List_DisplayDetectedID->addItem(id);
}

void frmSniffer::locationUpdated(int index)
{
    // Each index is queued at most once between refreshes: reports for 3, 3 and 1 queue {3, 1},
    // and m_isUpdated marks the queued ones.
    if (index < 0) {
        return;
    }
    if (static_cast<int>(m_isUpdated.size()) <= index) {
        m_isUpdated.resize(static_cast<size_t>(index) + 1, false);
    }
    if (!m_isUpdated[static_cast<size_t>(index)]) {
        m_isUpdated[static_cast<size_t>(index)] = true;
        m_updated.push_back(index);
    }
}

void frmSniffer::frameDecoded(bool displayFollows)
{
    // Ored, so a frame that needs no display update cannot cancel an earlier one that did.
    m_textPending = m_textPending || displayFollows;
    scheduleRefresh();
}

// The first change after a quiet spell shows at once; what follows within the refresh
// interval waits for the timer.
void frmSniffer::scheduleRefresh()
{
    // While the timer runs, a change only marks that a refresh is owed.
    if (m_refreshTimer->isActive()) {
        m_refreshPending = true;
        return;
    }
    refreshNow();
    m_refreshTimer->start(kRefreshMs);
}

void frmSniffer::onRefreshTimer()
{
    // A tick with nothing owed stops the timer, so the next change after the pause is shown at
    // once by scheduleRefresh.
    if (!m_refreshPending) {
        m_refreshTimer->stop();
        return;
    }
    m_refreshPending = false;
    refreshNow();
}

void frmSniffer::refreshNow()
{
    // Taken out of the member before the loop, so locations reported while it runs go into a fresh
    // list for the next refresh.
    const std::vector<int> updated = std::exchange(m_updated, {});
    for (const int index : updated) {
        // The flag is cleared before the boxes are redrawn, so the index can be queued again.
        m_isUpdated[static_cast<size_t>(index)] = false;
        boxesChanged(index);
    }
    if (m_textPending) {
        m_textPending = false;
        syncDisplay();
    }
}

void frmSniffer::syncDisplay()
{
    const SniffDisplayText& received = m_capture->ReceivedText();
    // Characters appended since the last sync, in unsigned arithmetic. Example: with 100 shown and
    // 130 appended, fresh is 30 and only the last 30 characters of the text are added.
    const uint64_t fresh = received.appended() - m_shownAppended;
    // The whole text is reloaded on the first sync, when the drop count has changed, or when more
    // is new than the text still holds (600 new against 500 held): in each case the shown lines no
    // longer line up with the text's tail.
    if (!m_displaySynced || received.drops() != m_shownDrops || fresh > static_cast<uint64_t>(received.text().size())) {
        Text1->setText(received.text());
    } else if (fresh > 0) {
        Text1->appendText(received.text().right(static_cast<qsizetype>(fresh)));
    }
    m_displaySynced = true;
    m_shownDrops = received.drops();
    m_shownAppended = received.appended();
    // The newest line in view, as a caret at the end would keep it.
    Text1->scrollToEnd();
}

void frmSniffer::logCheckChanged(bool checked)
{
    LogCheck->setChecked(checked);
}

// --- Mouse: double click and drag of a location by its name box ------------------------------

bool frmSniffer::eventFilter(QObject* watched, QEvent* event)
{
    // Linear search over the name boxes. Events for any other object go to the base filter.
    for (size_t i = 0; i < RAM_TEXT.size(); ++i) {
        if (watched == RAM_TEXT[i]) {
            return nameBoxEvent(static_cast<int>(i), RAM_TEXT[i], event);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A press makes the location the current one at once; a left press becomes a drag only once
// the mouse has moved past the platform's drag distance, so a double click stays a double
// click.
bool frmSniffer::nameBoxEvent(int index, QWidget* box, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A press during a drag is swallowed, so it cannot start a second drag.
        if (m_dragging) {
            return true;
        }
        const QPoint local = mouse->position().toPoint();
        // The grab point counts from the inside of the box's border.
        m_capture->layout().RAM_TEXT_MouseDown(index, buttonNumber(mouse->button()),
            static_cast<float>(pixelsToTwips(local.x())) - SniffLayout::kDropBorder,
            static_cast<float>(pixelsToTwips(local.y())) - SniffLayout::kDropBorder);
        // Every press forgets the previous one. Only a left press is remembered as a possible drag
        // start.
        m_press.reset();
        if (mouse->button() == Qt::LeftButton) {
            m_press = Press{index, mouse->globalPosition().toPoint()};
        }
        // Returning true keeps the line edit from handling the mouse, so it neither selects text
        // nor takes focus.
        return true;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // All four conditions are needed: no drag yet, a left press on this same box, the left
        // button still held, and a move of at least the platform drag distance from the press
        // point.
        if (!m_dragging && m_press && m_press->index == index && (mouse->buttons() & Qt::LeftButton) &&
            (mouse->globalPosition().toPoint() - m_press->global).manhattanLength() >=
                QApplication::startDragDistance()) {
            // The layout may refuse the drag, in which case the box stays put and later moves test
            // again.
            if (m_capture->layout().beginDrag()) {
                m_dragging = true;
                m_dragOutline->setGeometry(box->geometry());
                m_dragOutline->show();
                m_dragOutline->raise();
                // Redraws the location from the layout's state now that the drag has begun.
                boxesChanged(index);
                // The hidden box loses the mouse; the window takes it until the drop.
                grabMouse(Qt::ClosedHandCursor);
            }
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_press.reset();
        return true;
    case QEvent::MouseButtonDblClick:
        // Forgetting the press keeps a move right after a double click from starting a drag.
        m_press.reset();
        RAM_TEXT_DblClick(index);
        return true;
    default:
        return false;
    }
}

void frmSniffer::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        // The layout's grab offset, with the border added back, so the outline keeps the point
        // that was pressed under the cursor.
        const QPoint grab(twipsToPixels(m_capture->layout().DragX + SniffLayout::kDropBorder),
            twipsToPixels(m_capture->layout().DragY + SniffLayout::kDropBorder));
        m_dragOutline->move(event->position().toPoint() - grab);
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void frmSniffer::mouseReleaseEvent(QMouseEvent* event)
{
    // During a drag, the release of any mouse button ends it.
    if (m_dragging) {
        finishDrag(event->position().toPoint());
        return;
    }
    QDialog::mouseReleaseEvent(event);
}

void frmSniffer::finishDrag(const QPoint& position)
{
    // Read before the drop, which may change what the layout reports as dragged.
    const std::optional<int> dragged = m_capture->layout().dragged();
    releaseMouse();
    m_dragOutline->hide();
    m_dragging = false;
    m_press.reset();
    // Only the window's own surface takes the drop; on any control the boxes go back.
    if (rect().contains(position) && childAt(position) == nullptr) {
        m_capture->layout().Form_DragDrop(
            static_cast<float>(pixelsToTwips(position.x())), static_cast<float>(pixelsToTwips(position.y())));
    } else {
        m_capture->layout().dropElsewhere();
    }
    if (dragged) {
        // Redraws the dragged location, whether it landed at the drop point or went back to its
        // old place.
        boxesChanged(*dragged);
    }
}
