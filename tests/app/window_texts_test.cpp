// Every window and dialog of the program at its own size, filled with the longest texts it shows
// in use, holds each text whole: no label, button, check box, group title, line edit, header or
// list column cuts one.

#include "graph/frm_graph_conf.h"
#include "graph/frm_graphic.h"
#include "graph/frm_test_mode.h"
#include "graph/graph_engine.h"
#include "graph/graph_panel.h"
#include "graph/graphic.h"
#include "locations/frm_about.h"
#include "locations/frm_multiple_reg.h"
#include "locations/frm_options.h"
#include "locations/frm_settings.h"
#include "locations/frm_write_bit_value.h"
#include "locations/frm_write_value.h"
#include "locations/options_apply.h"
#include "model/twips.h"
#include "platform/conversions.h"
#include "platform/make_control.h"
#include "platform/window_font.h"
#include "service/frm_cont_panel.h"
#include "service/frm_ip_msg_err.h"
#include "service/frm_scan_slaves.h"
#include "service/frm_sniff_settings.h"
#include "service/frm_sniffer.h"
#include "service/frm_wpconversion.h"
#include "service/sniff_display_text.h"
#include "tests/support/location_boxes.h"
#include "tests/support/main_window_fakes.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/test_util.h"
#include "tests/support/tool_services_fakes.h"
#include "transfer/frm_cfg_check.h"
#include "transfer/frm_eeprom.h"
#include "transfer/frm_eeprom_down.h"
#include "transfer/frm_eeprom_read_progress.h"
#include "transfer/frm_gen_par_file.h"
#include "transfer/frm_write_parameters.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Controls that scroll their text by design, by objectName: what does not fit is reached by
// scrolling, as the user does with a long path or a long message.
const QStringList kScrollingByDesign = {
    // Paths the user types or browses to.
    QStringLiteral("txt_LogPath"),
    QStringLiteral("txt_OrlexIDDef"),
    QStringLiteral("txt_ConfigurationFile"),
    QStringLiteral("txt_eepromsourcefile"),
    QStringLiteral("txtFilename"),
    // The project tree: a long file name scrolls the tree sideways.
    QStringLiteral("trvProject"),
};

// Strips Qt mnemonic markers the way a button draws its text: a doubled "&&" is parked as \x01 so
// that removing the single markers cannot touch it, then it comes back as one "&". Example: "Save
// && &Exit" becomes "Save \x01 &Exit", then "Save \x01 Exit", then "Save & Exit".
QString withoutMnemonics(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

// Names a finding by the window's objectName, the control's class name and its objectName,
// separated by spaces, so a failure shows which control of which window cut its text.
QString where(const QWidget& window, const QWidget& control)
{
    return window.objectName() + u' ' + QString::fromLatin1(control.metaObject()->className()) + u' ' +
        control.objectName();
}

// Formats one finding as the location, the quoted text, the width the text needs and the room it
// has, both in pixels.
QString tooWide(const QWidget& window, const QWidget& control, const QString& text, int width, int room)
{
    return QStringLiteral("%1 \"%2\": %3 px in %4").arg(where(window, control), text).arg(width).arg(room);
}

// Text with explicit line breaks needs only the room of its widest line, so each line separated by
// "\n" is measured on its own. Example: with 6 px characters, "ab\nabcd" needs 24 px, not 36.
int widestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(u'\n')) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

void checkLabel(const QWidget& window, const QLabel& label, QStringList& found)
{
    // A label with no text cannot be cut, so it yields no finding.
    if (label.text().isEmpty()) {
        return;
    }
    const QFontMetrics metrics(label.font());
    const int room = textRoom(label);
    // Rich text is either declared by the label or guessed by Qt from the text when the format is
    // automatic; it is measured through a text document rather than the plain font metrics.
    const bool rich =
        label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label.font());
        document.setHtml(label.text());
        // The document margin is set to zero so that idealWidth is the width of the text alone and
        // can be compared with the label's room.
        document.setDocumentMargin(0);
        const int width = static_cast<int>(std::ceil(document.idealWidth()));
        // A rich label that wraps is not checked at all; only an unwrapped one is reported when it
        // needs more than its room.
        if (!label.wordWrap() && width > room) {
            found << tooWide(window, label, label.text(), width, room);
        }
        return;
    }
    if (label.wordWrap()) {
        const int horizontal = static_cast<int>(label.alignment() & Qt::AlignHorizontal_Mask);
        // The height of 100000 leaves the wrap free to grow downwards, so the returned rectangle
        // shows how tall the wrapped text really is. The label fails when that height exceeds its
        // contents height, or when a single word wider than the room keeps the rectangle wider
        // than the room.
        const QRect needed =
            metrics.boundingRect(QRect(0, 0, room, 100000), Qt::TextWordWrap | horizontal, label.text());
        if (needed.height() > label.contentsRect().height() || needed.width() > room) {
            found << QStringLiteral("%1 \"%2\": %3 x %4 px wrapped in %5 x %6")
                         .arg(where(window, label), label.text())
                         .arg(needed.width())
                         .arg(needed.height())
                         .arg(room)
                         .arg(label.contentsRect().height());
        }
        return;
    }
    // Plain unwrapped text is drawn on its own lines, so only its widest line counts.
    const int width = widestLine(metrics, label.text());
    if (width > room) {
        found << tooWide(window, label, label.text(), width, room);
    }
}

void checkLineEdit(const QWidget& window, const QLineEdit& edit, QStringList& found)
{
    // displayText is used because it is what the edit actually draws, not the stored text; an
    // empty edit yields no finding.
    const QString text = edit.displayText();
    const int width = QFontMetrics(edit.font()).horizontalAdvance(text);
    const int room = textRoom(edit);
    if (!text.isEmpty() && width > room) {
        found << tooWide(window, edit, text, width, room);
    }
}

void checkButton(const QWidget& window, const QAbstractButton& button, QStringList& found)
{
    // Mnemonic markers are removed because the "&" is not drawn and must not be counted in the
    // width.
    const QString text = withoutMnemonics(button.text());
    const int width = QFontMetrics(button.font()).horizontalAdvance(text);
    const int room = textRoom(button);
    if (!text.isEmpty() && width > room) {
        found << tooWide(window, button, text, width, room);
    }
}

void checkGroupBox(const QWidget& window, const QGroupBox& box, QStringList& found)
{
    if (box.title().isEmpty()) {
        return;
    }
    // The option is filled like the box's own painting, so the style places the title exactly
    // where it would be drawn. Adding the check box subcontrol to a checkable box lets the style
    // leave room for the indicator before the title.
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.textAlignment = box.alignment();
    if (box.isCheckable()) {
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    }
    const QRect title = box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    // The title is cut when the style's rectangle for it starts left of the box or ends on or
    // beyond its right edge; the finding compares the title's width with the box's width.
    if (title.left() < 0 || title.right() >= box.width()) {
        found << tooWide(window, box, box.title(), title.width(), box.width());
    }
}

void checkHeader(const QWidget& window, const QHeaderView& header, QStringList& found)
{
    // A header with no model has no sections to measure.
    if (header.model() == nullptr) {
        return;
    }
    for (int section = 0; section < header.count(); ++section) {
        if (header.isSectionHidden(section)) {
            continue;
        }
        // Each visible section is compared with the width the header itself would want for it; the
        // section's text is fetched from the model only to name it in the finding.
        const int needed = header.sectionSizeHint(section);
        const int room = header.sectionSize(section);
        if (needed > room) {
            const QString text = header.model()->headerData(section, header.orientation()).toString();
            found << tooWide(window, header, text, needed, room);
        }
    }
}

void checkItemView(const QWidget& window, const QAbstractItemView& view, QStringList& found)
{
    const QAbstractItemModel* model = view.model();
    // A view with no model or no rows shows no text, so there is nothing to measure.
    if (model == nullptr || model->rowCount() == 0) {
        return;
    }
    const auto* tree = qobject_cast<const QTreeView*>(&view);
    const auto* table = qobject_cast<const QTableView*>(&view);
    for (int column = 0; column < model->columnCount(); ++column) {
        // A list view has only its viewport's width for every column, while tree and table views
        // give each column its own width and can hide columns, which are then skipped.
        int room = view.viewport()->width();
        if (tree != nullptr) {
            if (tree->isColumnHidden(column)) {
                continue;
            }
            room = tree->columnWidth(column);
        } else if (table != nullptr) {
            if (table->isColumnHidden(column)) {
                continue;
            }
            room = table->columnWidth(column);
        }
        const int needed = view.sizeHintForColumn(column);
        if (needed > room) {
            // The needed width is the view's size hint for the whole column, but the finding
            // quotes only the first row's text of that column.
            found << tooWide(window, view, model->index(0, column).data().toString(), needed, room);
        }
    }
}

void checkComboBox(const QWidget& window, const QComboBox& box, QStringList& found)
{
    // An editable combo box draws its text in a child line edit, and checkLineEdit measures that
    // edit.
    if (box.isEditable()) {
        return; // its line edit is looked at
    }
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = false;
    option.currentText = box.currentText();
    // The style gives the rectangle where the current text is drawn, leaving out the arrow; only
    // the current text is checked, not the other entries.
    const QRect field = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
    const int width = QFontMetrics(box.font()).horizontalAdvance(box.currentText());
    if (width > field.width()) {
        found << tooWide(window, box, box.currentText(), width, field.width());
    }
}

QStringList textsThatDoNotFitNow(QWidget& window, const QStringList& scrolling)
{
    QStringList found;
    // findChildren searches recursively, so controls nested in group boxes and pages are included.
    // Separate windows such as owned dialogs, controls hidden within this window, and the controls
    // listed as scrolling by design are skipped.
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (control->isWindow() || !control->isVisibleTo(&window) || scrolling.contains(control->objectName())) {
            continue;
        }
        if (const auto* label = qobject_cast<QLabel*>(control)) {
            checkLabel(window, *label, found);
        } else if (const auto* edit = qobject_cast<QLineEdit*>(control)) {
            checkLineEdit(window, *edit, found);
        } else if (const auto* button = qobject_cast<QAbstractButton*>(control)) {
            if (qobject_cast<QToolButton*>(control) == nullptr) {
                checkButton(window, *button, found);
            }
        } else if (const auto* box = qobject_cast<QGroupBox*>(control)) {
            checkGroupBox(window, *box, found);
        } else if (const auto* header = qobject_cast<QHeaderView*>(control)) {
            checkHeader(window, *header, found);
        } else if (const auto* view = qobject_cast<QAbstractItemView*>(control)) {
            checkItemView(window, *view, found);
        } else if (const auto* combo = qobject_cast<QComboBox*>(control)) {
            checkComboBox(window, *combo, found);
        }
    }
    return found;
}

// Shows the window at its own size (each page of its tabs in turn) and lists every text that
// does not fit.
QStringList textsThatDoNotFit(QWidget& window, const QStringList& scrolling = kScrollingByDesign)
{
    // Showing the window and processing events first lets layouts give every control its real
    // geometry before any room is measured.
    window.show();
    QApplication::processEvents();
    QStringList found = textsThatDoNotFitNow(window, scrolling);
    // Every page of every visible tab widget is shown in turn, because controls on hidden pages
    // are skipped by the visibility test. Afterwards the page that was current is selected again.
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(&window)) {
            continue;
        }
        const int shown = tabs->currentIndex();
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            QApplication::processEvents();
            found << textsThatDoNotFitNow(window, scrolling);
        }
        tabs->setCurrentIndex(shown);
    }
    // Controls outside the tab widgets are checked on every pass, so the same finding would
    // otherwise appear once for each page.
    found.removeDuplicates();
    return found;
}

// The do-while(false) wrapper lets the macro stand as one statement after an if; on failure it
// prints every cut text, one per line.
#define EXPECT_TEXTS_FIT(window)                                                                                       \
    do {                                                                                                               \
        const QStringList cut = textsThatDoNotFit(window);                                                             \
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("\n")).toStdString();                                    \
    } while (false)

// The tool windows on fake services: COM 3, a clock in the morning of 14 December 2026, an ID
// description file and a sniffer name file in a folder of their own.
class ToolWindowTextsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets its own temporary folder; the ID description path and the log path point
        // into it.
        ASSERT_TRUE(dir.isValid());
        fakes.options.ComPortNumber = QStringLiteral("3");
        fakes.options.txt_OrlexIDDef = dir.filePath(QStringLiteral("bus.ids"));
        fakes.options.txt_LogPath = dir.path();
        fakes.clock.set(QDateTime(QDate(2026, 12, 14), QTime(10, 0, 0)));
    }

    // fakes is declared before services, so it is constructed first and fakes.services() can be
    // called in services' initialiser.
    QTemporaryDir dir;
    ToolServicesFakes fakes;
    ToolServices services = fakes.services();
};

} // namespace

TEST(WindowFontTest, TheProgramsFontIsFoundAndHasTheDesignsWidths)
{
    // The width checks in this file hold only with the font the design was laid out in. The
    // message names the script that installs it when a different family is found.
    const QFont font = QApplication::font();
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans"))
        << "scripts/deps.sh installs fonts-liberation2";
    EXPECT_EQ(QFontInfo(font).pixelSize(), 11);
    // The digits of the design's font are 6 pixels wide.
    EXPECT_EQ(QFontMetrics(font).horizontalAdvance(QStringLiteral("0123456789")), 61);
}

namespace {

// The program on fakes, its main window as wide as its design (12105 twips inside). A first
// start opens it at the stored default of 4000 x 3000 twips, where no font holds the status
// bar's six panels; the user makes it larger, and the program keeps that size.
class MainWindowTextsTest : public ::testing::Test, protected MainWindowFakes
{
protected:
    MainWindowTextsTest()
    {
        // The stored size is written before the window is made, so the window opens at that size
        // rather than at the stored default.
        settings.setValue(QStringLiteral("Startup"), QStringLiteral("Width"), QStringLiteral("12105"));
        settings.setValue(QStringLiteral("Startup"), QStringLiteral("Height"), QStringLiteral("9000"));
        window = makeMainWindow(services());
    }

    MainWindowHandle<frm_Main> window;
};

} // namespace

TEST_F(MainWindowTextsTest, TheMainWindowItsDialogsAndItsPromptsHoldTheirTexts)
{
    // The location boxes are filled with a long name and the widest value before the window is
    // measured.
    addLocationBoxes(*window, QStringLiteral("Flow temperature"), QStringLiteral("-32768"));
    // The status bar's longest texts: the line settings, the location count, the protocol,
    // the state of communication, the location being read and the connection.
    window->setPanelText(1, QStringLiteral("COM16,115200,E,8,2"));
    window->setPanelText(2, QStringLiteral("Locations : 512"));
    window->setPanelText(3, OptionsApply::protocolPanelText(2));
    window->setPanelText(4, QStringLiteral("Communication Stopped"));
    window->setPanelText(5, QStringLiteral("512: Flow temperature"));
    window->setPanelText(6, QStringLiteral("Local Connection Active"));
    EXPECT_TEXTS_FIT(*window);

    // Double-clicking location 1 opens its settings. Each dialog is hidden after it is checked, so
    // it does not stay open while the next one is measured.
    window->RAM_LOC_TEXT_DblClick(1);
    EXPECT_TEXTS_FIT(window->frmSettings());
    window->frmSettings().hide();
    EXPECT_TEXTS_FIT(window->optionsWindow());
    window->optionsWindow().hide();

    frm_WriteValue value;
    EXPECT_TEXTS_FIT(value);
    // Multiple Write shows the register count and "Values".
    value.findChild<QRadioButton*>(indexedName(QStringLiteral("Option1"), 1))->click();
    EXPECT_TEXTS_FIT(value);
    frm_WriteBitValue bit;
    EXPECT_TEXTS_FIT(bit);
    // The dialog is made with its largest number of rows.
    frm_multiple_reg registers(frm_multiple_reg::kMaxRows, {QStringLiteral("Flow temperature")});
    EXPECT_TEXTS_FIT(registers);
    frmAbout about;
    about.Form_Load();
    EXPECT_TEXTS_FIT(about);
}

namespace {

QByteArray acknowledge(const QByteArray& request, uint16_t data)
{
    // The reply type keeps the low three bits of the request's byte at index 1 and sets 0x10; for
    // example, a byte of 0x02 gives 0x12. The reply repeats the five characters at index 2 of the
    // request, followed by the data as four hex digits.
    const auto type = static_cast<uint8_t>(0x10 | (static_cast<uint8_t>(request.at(1)) & 7));
    return orlexTestFrame(type, request.mid(2, 5) + hexField(data, 4).toLatin1());
}

} // namespace

TEST_F(ToolWindowTextsTest, TheGraphWindowAndItsDialogsHoldTheirTexts)
{
    frmGraphic window(services, QString());
    window.show();
    window.Form_Load();
    Graphic& store = window.engine().store();
    const GraphTime now = graphNow(fakes.clock);
    // A speed, a temperature, a pressure, a percentage and an item without unit, each with the
    // longest value it takes: "Fan speed : 6150rpm".
    const struct
    {
        int item;
        int32_t raw;
    } listed[] = {{21, 205}, {5, 0xFF00}, {30, 0xFF00}, {28, 0x6400}, {25, 0xFF00}, {103, 0x0808}};
    // Each item is shown with its caption and fed one sample. The channel is capped at
    // kChannelBound, so an item above the bound shares the last channel.
    for (const auto& l : listed) {
        store.GraphAttributes[static_cast<size_t>(l.item)].ShowCaption = true;
        const int channel = std::min(l.item, Graphic::kChannelBound);
        store.EnsureChannelBuffer(channel);
        store.AddSample(l.raw, now, channel);
    }
    window.engine().plot().DrawAgain();
    // The four value labels together must show the longest caption and value, otherwise the fit
    // check below would measure a shorter text.
    EXPECT_EQ(window.panel->lblVal[0]->text() + u' ' + window.panel->lblVal[1]->text() + u' ' +
            window.panel->lblVal[2]->text() + window.panel->lblVal[3]->text(),
        QStringLiteral("Contr setp : 255°C"));
    EXPECT_TEXTS_FIT(window);

    frmTestMode testMode(window.engine().poller());
    EXPECT_TEXTS_FIT(testMode);
    frmGraphConf settings(services, store);
    EXPECT_TEXTS_FIT(settings);
}

TEST_F(ToolWindowTextsTest, TheServiceToolsHoldTheirTexts)
{
    writeLines(dir, QStringLiteral("bus.erc"), {QStringLiteral("255 Air pressure switch")});
    frm_ContPanel panel(services, QStringLiteral("F"));
    panel.show();
    FakeSerialLine& panelLine = *fakes.lines.lastLine();
    // The panel is answered one reply per request for as long as it waits, on every tab; the cap
    // of 100 replies keeps an exchange that never ends from looping forever.
    for (int tab = 0; tab < kPanelTabCount; ++tab) {
        panel.engine().updateTab(tab);
        for (int reply = 0; reply < 100 && panel.engine().waiting(); ++reply) {
            const QByteArray request = panelLine.lastWritten();
            // The widest model: "Q5105" with the device type "unknown".
            panelLine.feed(acknowledge(request, request.mid(3, 4) == "003D" ? 0x0003 : 0xFFFF));
        }
    }
    EXPECT_TEXTS_FIT(panel);
    panel.close();

    frm_ScanSlaves scan(services);
    scan.show();
    FakeSerialLine& scanLine = *fakes.lines.lastLine();
    // Three controllers: a Q5105 of unknown device type, a Q5104 CM and a Q5105 modem, each with
    // the widest OS number and versions.
    for (const uint16_t model : {0x0003, 0x0502, 0x6303}) {
        scanLine.feed(acknowledge(scanLine.lastWritten(), model));
        for (int question = 1; question <= 4; ++question) {
            scanLine.feed(acknowledge(scanLine.lastWritten(), 0xFFFF));
        }
    }
    // These checks make sure the widest texts are really on show before widths are judged; ASSERT
    // stops the test if they are not.
    ASSERT_EQ(scan.txtType[0]->text(), QStringLiteral("Q5105unknown65535"));
    ASSERT_EQ(scan.txtType[2]->text(), QStringLiteral("Q5105modem65535"));
    EXPECT_TEXTS_FIT(scan);
    scan.close();

    frm_IPMsgErr generator(services);
    generator.show();
    generator.cmd_SendErrMsg_Click();
    FakeSerialLine& generatorLine = *fakes.lines.lastLine();
    // The reply echoes the data of the sent frame with type 0x41, and the window shows the status
    // text checked below.
    generatorLine.feed(orlexTestFrame(0x41, generatorLine.lastWritten().mid(2, 9)));
    EXPECT_EQ(generator.txtStatus->text(), QStringLiteral("Parameter outside range"));
    EXPECT_TEXTS_FIT(generator);
    generator.close();

    writeLines(dir, QStringLiteral("bus.snf"), {QStringLiteral("Boiler temperature,1A2,7,L")});
    SniffDisplayText received;
    frmSniffer sniffer(services, received);
    ASSERT_TRUE(sniffer.Form_Load());
    sniffer.show();
    FakeSerialLine& sniffLine = *fakes.lines.lastLine();
    // Three frames are fed and the timer is fired, so the sniffer has shown them before it is
    // measured.
    sniffLine.feed(
        orlexTestFrame(0x00, "001A20000") + orlexTestFrame(0x40, "001A2FFFF") + orlexTestFrame(0x10, "00FFFFFFF"));
    fakes.timers.lastTimer()->fire();
    EXPECT_TEXTS_FIT(sniffer);
    // Editing sniff location 1 opens the settings dialog, which is checked and then hidden.
    sniffer.EditSniffLocation(1);
    EXPECT_TEXTS_FIT(sniffer.settingsDialog());
    sniffer.settingsDialog().hide();
    sniffer.close();

    frmWPconversion calculator;
    // The widest results: a range from thousands below to thousands above zero.
    calculator.txtU1->setText(QStringLiteral("0.01"));
    calculator.txtPres1->setText(QStringLiteral("-3000"));
    calculator.txtU2->setText(QStringLiteral("0.02"));
    calculator.txtPres2->setText(QStringLiteral("3000"));
    calculator.cmdConvert->click();
    EXPECT_TEXTS_FIT(calculator);
}

TEST_F(ToolWindowTextsTest, TheTransferToolsHoldTheirTexts)
{
    frm_CfgCheck check(services);
    // A configuration file's lines, with an ID and values of the widest kind.
    fakes.fileDialogs.answerFile(writeLines(dir, QStringLiteral("unit.cfg"),
        {QStringLiteral("* ID\tMin\tMax\tDefault\tDescription\tTestType"),
            QStringLiteral("FFFFh\t255\t255\t255\tMaximum number of retries\t1"),
            QStringLiteral("10h\t0\t10\t5\tMode\t0")}));
    check.OpenFile->click();
    ASSERT_EQ(check.ParametersList->count(), 2);
    EXPECT_TEXTS_FIT(check);
    frm_EEPROM generator(services);
    EXPECT_TEXTS_FIT(generator);
    frm_EEPROM_Down reader(services);
    EXPECT_TEXTS_FIT(reader);
    frm_EEPROMRead_Progress progress;
    EXPECT_TEXTS_FIT(progress);
    frmGenParFile parameterFile(services);
    EXPECT_TEXTS_FIT(parameterFile);
    frmWriteParameters writer(services, QString());
    EXPECT_TEXTS_FIT(writer);
}
