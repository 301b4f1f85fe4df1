#pragma once

#include <QImage>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

#include <functional>

class QPainter;

// How a print that asked for the printer ended.
enum class PrintOutcome
{
    Printed,
    Cancelled, // the user cancelled the printer dialog: nothing was printed
    NoPrinter, // no printer is installed
    Failed, // the printer could not be started, the drawing failed or the document not ended
};

// Printing: an image of a window on the default printer, or a page drawn on a printer the user
// chooses.
class Printing
{
public:
    virtual ~Printing() = default;
    // Prints the image on one page of the default printer in `orientation`, scaled to the page
    // with its proportions kept, without asking anything: NoPrinter when there is no default
    // printer, Failed when it cannot be started or the document not ended.
    virtual PrintOutcome printImageOnDefaultPrinter(const QImage& image, QPageLayout::Orientation orientation) = 0;
    // Asks for the printer with `orientation` preselected (the user may choose the other one)
    // and prints one page: `draw` paints it, with the painter's origin at the top-left of the
    // printable area whose size in device pixels it is given (the painter's device tells the
    // resolution), and returns false when the drawing failed; the document is ended in any case.
    virtual PrintOutcome printPage(QPageLayout::Orientation orientation, const QString& documentName,
        const std::function<bool(QPainter&, const QSizeF&)>& draw) = 0;
};
