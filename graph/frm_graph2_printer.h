#pragma once

#include <QLocale>
#include <QString>

class GraphPlot;
class Graphic;
class QWidget;
struct ToolServices;

// The graph's printout: asks for the printer (landscape preselected) and prints what the graph
// window shows as one page (GraphPage) on the printer's printable area in twips. Never shown;
// made by the graph menu's Print command with the header text, used once and dropped.
class frmGraph2Printer
{
public:
    static const QString kNoPrinter;
    static const QString kPrintFailed;
    static const QString kDocumentName;

    // `graphWindow` gets the hourglass pointer while the page is drawn (none when null). The
    // services, the store, the plot state and the window must outlive this object.
    frmGraph2Printer(ToolServices& services, const Graphic& store, const GraphPlot& plot, QWidget* graphWindow,
        const QLocale& locale = QLocale::system());

    // The header printed centred above the plot; none when empty.
    QString HeaderText;

    // Shows the printer dialog and prints one page. A cancelled dialog prints nothing and shows
    // nothing; no printer, or a printer or drawing that fails, shows kNoPrinter or kPrintFailed
    // (exclamation icon). The pointer is always back to the default afterwards.
    void PrintGraph();

private:
    ToolServices& m_services;
    const Graphic& m_store;
    const GraphPlot& m_plot;
    QWidget* m_graphWindow;
    QLocale m_locale;
};

// The graph menu's Print command, once it has its header text: prints the graph window's page.
void printGraph(ToolServices& services, const Graphic& store, const GraphPlot& plot, const QString& HeaderText,
    QWidget* graphWindow);
