#pragma once

#include "graph/graph_time.h"

#include <QLocale>
#include <QString>

#include <cstdint>

class Canvas;
class GraphPlot;
class Graphic;
struct GraphAttribute;

// The printed page of the graph, drawn in twips on a Canvas the size of the printer's printable
// area: a header line, the value panel at the left, the two value zones with their scale
// captions and a grey grid, the on/off band, the traces, the cursor line and the time axis with
// a time stamp. It shares the zones, the sample walk and the time axis's instants with the
// screen (plot_zones.h, sample_walk.h, time_axis.h) and reads the store and the graph window's
// plot state; it changes neither.

inline constexpr double kPageMarginX = 1134;
inline constexpr double kPageMarginY = 850;
inline constexpr double kThinPenTwips = 15;
inline constexpr double kThickPenTwips = 29;
inline constexpr double kOnOffMarkWidth = 50;
inline constexpr int32_t kPageGrey = 0x808080;
inline constexpr int32_t kPageBlack = 0;
inline const QString kPageSmallFont = QStringLiteral("Small Fonts");
inline constexpr double kPageSmallFontSize = 7;
inline const QString kPageHeaderFont = QStringLiteral("Verdana");
inline constexpr double kPageHeaderFontSize = 8;

// The page's geometry in twips, from the printable size and the small font's text sizes.
struct GraphPageLayout
{
    double MarginX = kPageMarginX;
    double MarginY = kPageMarginY;
    double TH = 0; // height of "S" in the small font
    double PanelWidth = 0; // " Temperature : 7000 rpm "
    double CaptionWidth = 0; // " 7000 "
    double PlotWidth = 0;
    double PlotHeight = 0;

    double PlotLeft() const { return MarginX + PanelWidth + CaptionWidth; }
    double PlotRight() const { return PlotLeft() + PlotWidth; }
    double PlotTop() const { return MarginY; }
    double PlotBottom() const { return MarginY + PlotHeight; }
};

// The layout for a printable area of `pageWidth` x `pageHeight` twips; the canvas measures the
// texts in the small font, which this selects.
GraphPageLayout graphPageLayout(Canvas& canvas, double pageWidth, double pageHeight);

// A pen width in twips as the printer draws it: whole printer dots (`twipsPerDot` twips each),
// rounded to the nearest, at least one.
double printerPenWidth(double twips, double twipsPerDot);

class GraphPage
{
public:
    // `twipsPerDot`: the printer's twips per dot (1440 / its resolution). The store, the plot
    // state and the canvas must outlive the page.
    GraphPage(Canvas& canvas, const Graphic& store, const GraphPlot& plot, double pageWidth, double pageHeight,
        double twipsPerDot, const QString& HeaderText, const QLocale& locale = QLocale::system());

    // Draws the whole page (does not end the document).
    void DrawGraph();
    void DrawValuePanel();
    void DrawLeftCaption();
    void DrawRightCaption();
    void DrawHorScale();

    const GraphPageLayout& layout() const { return m_layout; }
    // The page's transforms.
    double TimeToX(GraphTime t) const;
    double TempToY(double v) const;
    double BarToY(double v) const;
    double RpmToY(double v) const;
    double PercentToY(double v) const;
    double ValueToY(double v, int32_t unit) const;
    // The time stamp under the plot: "dd-MMM-yy hh:mm:ss" of the cursor when one is set and the
    // view does not follow, otherwise of BaseTime.
    QString stampText() const;

private:
    void DrawVerScale();
    void DrawAnalogChannel(int item, const GraphAttribute& attribute);
    void DrawOnOffChannel(int item, const GraphAttribute& attribute, int row);
    void drawTraces();
    void drawCursorLine();
    void drawHeader();
    void thinPen();
    void thickPen(int style);
    void label(double x, double y, const QString& text);

    Canvas& m_canvas;
    const Graphic& m_store;
    const GraphPlot& m_plot;
    double m_pageWidth;
    double m_pageHeight;
    double m_twipsPerDot;
    QString m_header;
    QLocale m_locale;
    GraphPageLayout m_layout;
};
