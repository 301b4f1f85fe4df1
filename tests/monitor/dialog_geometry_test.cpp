/*
 * Checks that every visible child control of each prompt and dialog lies wholly inside its window
 * once the window is shown. controlsOutsideShown shows the window and lets the pending events run
 * so that layouts settle. It then switches through each page of every QTabWidget so that controls
 * on pages not shown at first are measured too. controlsOutside names each control that sticks out
 * with its class, object name and rectangle, so a failure says what to move. The prepare step of a
 * case changes the window's state before it is measured, and cases that share a window run in
 * order.
 */
#include "locations/frm_about.h"
#include "locations/frm_multiple_reg.h"
#include "locations/frm_options.h"
#include "locations/frm_settings.h"
#include "locations/frm_write_bit_value.h"
#include "locations/frm_write_value.h"
#include "platform/make_control.h"
#include "tests/support/location_boxes.h"
#include "tests/support/main_window_fakes.h"

#include <QApplication>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The visible controls of a window that stick out of it, with their rectangles in the window.
QStringList controlsOutside(QWidget& window)
{
    QStringList outside;
    // rect() starts at 0,0 in the window's own coordinates, so each control is mapped into that
    // same frame.
    const QRect inside = window.rect();
    for (QWidget* control : window.findChildren<QWidget*>()) {
        // Child top-level windows have their own frames, and controls hidden relative to the
        // window, such as those on other tab pages, would give false reports.
        if (control->isWindow() || !control->isVisibleTo(&window)) {
            continue;
        }
        // mapTo adds the offsets of every parent in between, so controls nested inside group boxes
        // are measured in window coordinates.
        const QRect placed(control->mapTo(&window, QPoint(0, 0)), control->size());
        if (!inside.contains(placed)) {
            outside << QStringLiteral("%1 %2 at %3,%4 %5x%6 in %7x%8")
                           .arg(QString::fromLatin1(control->metaObject()->className()), control->objectName())
                           .arg(placed.x())
                           .arg(placed.y())
                           .arg(placed.width())
                           .arg(placed.height())
                           .arg(inside.width())
                           .arg(inside.height());
        }
    }
    return outside;
}

// Shows the window as the user sees it (each page of its tabs in turn) and lists what sticks out.
QStringList controlsOutsideShown(QWidget& window)
{
    window.show();
    // Lets the show and layout events arrive so that the geometry is final before it is measured.
    QApplication::processEvents();
    QStringList outside = controlsOutside(window);
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        for (int page = 0; page < tabs->count(); ++page) {
            // Making a page current makes its controls visible to the window; processEvents then
            // lays them out.
            tabs->setCurrentIndex(page);
            QApplication::processEvents();
            outside << controlsOutside(window);
        }
    }
    window.hide();
    // A control that sticks out is found once for each tab page pass, so repeats are dropped.
    outside.removeDuplicates();
    return outside;
}

} // namespace

class DialogGeometryTest : public ::testing::Test, protected MainWindowFakes
{
protected:
    // The main window is built from fake services; the location dialog and the Options window are
    // taken from it.
    MainWindowHandle<frm_Main> window = makeMainWindow(services());
};

TEST_F(DialogGeometryTest, EveryVisibleControlOfEveryPromptAndDialogLiesInsideItsWindow)
{
    frm_WriteValue value;
    frm_WriteBitValue bit;
    frm_multiple_reg oneRow(1, {QStringLiteral("Flow")});
    // kMaxRows rows with no names gives the tallest register prompt.
    frm_multiple_reg twentyRows(frm_multiple_reg::kMaxRows, {});
    frmAbout about;
    // Form_Load fills the About box before it is measured.
    about.Form_Load();
    addLocationBoxes(*window, QStringLiteral("Flow"));
    // The location dialog returned by frmSettings is measured after a double-click on location 1.
    window->RAM_LOC_TEXT_DblClick(1);
    frm_Settings& settings = window->frmSettings();
    frm_Options& options = window->optionsWindow();

    const struct
    {
        const char* name;
        QWidget& window;
        std::function<void()> prepare;
    } cases[] = {
        {"value prompt, single write", value, [] {}},
        // Multiple Write shows the register count and Values.
        {"value prompt, multiple write", value,
            [&value] { value.findChild<QRadioButton*>(indexedName(QStringLiteral("Option1"), 1))->click(); }},
        {"bit prompt", bit, [] {}},
        {"register prompt, one row", oneRow, [] {}},
        {"register prompt, twenty rows", twentyRows, [] {}},
        {"About box", about, [] {}},
        {"location dialog", settings, [] {}},
        {"Options window", options, [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        const QStringList outside = controlsOutsideShown(c.window);
        // The failure message lists every control that sticks out, separated by semicolons.
        EXPECT_TRUE(outside.isEmpty()) << outside.join(QStringLiteral("; ")).toStdString();
    }
}
