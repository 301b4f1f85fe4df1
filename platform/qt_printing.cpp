/*
 * Prints through Qt's printer classes: the silent image print and the dialog print each set up a
 * QPrinter and pass it to printPageOn, which begins the painter, runs the drawing, ends the
 * document and turns their results into a PrintOutcome.
 */
#include "platform/qt_printing.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

QtPrinting::QtPrinting(QWidget* parent)
    : m_parent(parent)
{}

void QtPrinting::setParent(QWidget* parent)
{
    m_parent = parent;
}

PrintOutcome QtPrinting::printImageOnDefaultPrinter(const QImage& image, QPageLayout::Orientation orientation)
{
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (defaultPrinter.isNull()) {
        return PrintOutcome::NoPrinter;
    }
    QPrinter printer(defaultPrinter, QPrinter::HighResolution);
    printer.setPageOrientation(orientation);
    printer.setDocName(QStringLiteral("Varnic2"));
    return printPageOn(printer, [&image](QPainter& painter, const QSizeF& page) {
        // An 800x600 image on a 4800x6600 printable area is drawn at 4800x3600 from the top-left
        // corner.
        painter.drawImage(QRectF(QPointF(), QSizeF(image.size()).scaled(page, Qt::KeepAspectRatio)), image);
        return true;
    });
}

PrintOutcome QtPrinting::printPage(QPageLayout::Orientation orientation, const QString& documentName,
    const std::function<bool(QPainter&, const QSizeF&)>& draw)
{
    // With no printer installed the dialog is never shown.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        return PrintOutcome::NoPrinter;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(orientation);
    printer.setDocName(documentName);
    QPrintDialog dialog(&printer, m_parent);
    if (dialog.exec() != QDialog::Accepted) {
        return PrintOutcome::Cancelled;
    }
    return printPageOn(printer, draw);
}

PrintOutcome printPageOn(QPrinter& printer, const std::function<bool(QPainter&, const QSizeF&)>& draw)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        return PrintOutcome::Failed;
    }
    const bool drawn = draw(painter, printer.pageRect(QPrinter::DevicePixel).size());
    // The document is ended even when drawing failed; either failure gives Failed.
    const bool ended = painter.end();
    return drawn && ended ? PrintOutcome::Printed : PrintOutcome::Failed;
}
