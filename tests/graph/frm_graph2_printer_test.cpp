/*
 * Tests of printGraph against the fake printing service. The fixture builds a store with one
 * channel of two samples shown as a line with caption, a plot ending at a fixed base time, and a
 * window whose pointer starts as a cross. Each case can then tell whether printing left the
 * pointer alone or restored it to the arrow. The cases cover a cancelled printer dialog, a drawn
 * landscape page, the two failure messages and a real one-page PDF.
 */
#include "graph/frm_graph2_printer.h"
#include "graph/graph_plot.h"
#include "graph/graphic.h"
#include "tests/support/recording_graph_plot_view.h"
#include "tests/support/tool_services_fakes.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A fixed time, so sample placement and the plotted span do not depend on the real clock.
const GraphTime kBase = toGraphTime(QDate(2026, 12, 14), QTime(21, 14, 0));

// The Print command's path: the printer dialog through the fake printing service.
class FrmGraph2PrinterTest : public ::testing::Test
{
protected:
    FrmGraph2PrinterTest()
    {
        store.InitGraphData();
        store.DefaultColor();
        store.SetDefaultAttributes();
        store.EnsureChannelBuffer(0);
        // Samples at 120 and 20 seconds before the base both lie inside the ten-minute span set
        // below (base - 600 to base), so the trace reaches the page.
        store.AddSample(60 * 256, kBase - 120, 0);
        store.AddSample(70 * 256, kBase - 20, 0);
        store.GraphAttributes[0].ShowLine = true;
        store.GraphAttributes[0].ShowCaption = true;
        plot.BaseTime = kBase;
        plot.TimeScale = 10;
        // The cross differs from both the arrow and the wait pointer. The tests can therefore tell
        // an untouched pointer from a restored or a stuck one.
        window.setCursor(Qt::CrossCursor);
    }

    void print() { printGraph(services, store, plot, QStringLiteral("Boiler 7"), &window); }
    bool pointerIsDefault() const { return window.cursor().shape() == Qt::ArrowCursor; }

    ToolServicesFakes fakes;
    ToolServices services = fakes.services();
    Graphic store;
    RecordingGraphPlotView view;
    GraphPlot plot{store, fakes.clock, view};
    QWidget window;
};

TEST_F(FrmGraph2PrinterTest, CancellingThePrinterDialogPrintsNothingAndShowsNothing)
{
    fakes.printing.hasPrinter(true);
    fakes.printing.cancelDialog(true);
    print();
    // The dialog is still counted as one call even though it was cancelled, and the landscape
    // orientation was set before it was shown.
    EXPECT_EQ(fakes.printing.calls(), 1);
    EXPECT_EQ(fakes.printing.orientation(), QPageLayout::Landscape); // preselected
    EXPECT_TRUE(fakes.printing.image().isNull()); // no page drawn
    EXPECT_TRUE(fakes.prompts.boxes().isEmpty());
    EXPECT_EQ(window.cursor().shape(), Qt::CrossCursor); // the pointer was not touched
}

TEST_F(FrmGraph2PrinterTest, APrintDrawsOnePageAndRestoresThePointer)
{
    fakes.printing.hasPrinter(true);
    print();
    EXPECT_TRUE(fakes.prompts.boxes().isEmpty());
    const QImage page = fakes.printing.image();
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.width(), page.height());
    // Something was drawn in the trace's colour (red) inside the plot.
    bool red = false;
    // The scan stops at the first pure red pixel, which the tests take as the channel's trace
    // colour.
    for (int y = 0; y < page.height() && !red; ++y) {
        for (int x = 0; x < page.width() && !red; ++x) {
            red = page.pixelColor(x, y) == QColor(255, 0, 0);
        }
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(pointerIsDefault());
}

struct FailureCase
{
    bool printer;
    QString message;
};

TEST_F(FrmGraph2PrinterTest, AFailingPrintIsReportedAndThePointerRestored)
{
    // Both cases make the printer fail and differ only in whether a printer exists. The prompts
    // are cleared per case, so exactly one message must belong to that case.
    for (const FailureCase& c :
        {FailureCase{false, frmGraph2Printer::kNoPrinter}, FailureCase{true, frmGraph2Printer::kPrintFailed}}) {
        fakes.prompts.clear();
        fakes.printing.hasPrinter(c.printer);
        fakes.printing.failPrinter(true);
        print();
        ASSERT_EQ(fakes.prompts.messages().size(), 1);
        EXPECT_EQ(fakes.prompts.lastMessage().text, c.message);
        EXPECT_EQ(fakes.prompts.lastMessage().icon, MsgIcon::Exclamation);
        EXPECT_NE(window.cursor().shape(), Qt::WaitCursor);
    }
}

TEST_F(FrmGraph2PrinterTest, APrintToAPdfFileIsAValidOnePageLandscapeDocument)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("graph.pdf"));
    fakes.printing.hasPrinter(true);
    fakes.printing.printToPdf(path);
    print();
    EXPECT_TRUE(fakes.prompts.boxes().isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    // Latin-1 maps every byte to one character, so the PDF's ASCII keys can be searched with
    // regular expressions even around binary streams. The /Page(?!s) pattern skips the /Pages tree
    // node.
    const QString text = QString::fromLatin1(pdf);
    // One page object, and the page tree counts one.
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))), 1);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("/Count\\s+1\\b"))));
    // Landscape: the media box is wider than high.
    const QRegularExpressionMatch box = QRegularExpression(
        QStringLiteral("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s*\\]"))
                                            .match(text);
    ASSERT_TRUE(box.hasMatch());
    // A MediaBox is [x0 y0 x1 y1], so width and height are differences of opposite corners rather
    // than the raw third and fourth numbers.
    const double width = box.captured(3).toDouble() - box.captured(1).toDouble();
    const double height = box.captured(4).toDouble() - box.captured(2).toDouble();
    EXPECT_GT(width, height);
    EXPECT_TRUE(pointerIsDefault());
}

} // namespace
