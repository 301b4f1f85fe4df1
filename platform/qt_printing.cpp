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

bool QtPrinting::printImage(const QImage& image, QPageLayout::Orientation orientation)
{
    return printDrawing(orientation, QStringLiteral("Varnic2"), [&image](QPainter& painter, const QRectF& page) {
        const QSizeF size = QSizeF(image.size()).scaled(page.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(page.topLeft(), size), image);
    });
}

bool QtPrinting::printDrawing(QPageLayout::Orientation orientation, const QString& documentName,
    const std::function<void(QPainter&, const QRectF&)>& draw)
{
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(orientation);
    printer.setDocName(documentName);
    QPrintDialog dialog(&printer, m_parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    draw(painter, printer.pageRect(QPrinter::DevicePixel));
    return painter.end();
}

PrintOutcome QtPrinting::printPage(QPageLayout::Orientation orientation, const QString& documentName,
    const std::function<bool(QPainter&, const QSizeF&)>& draw)
{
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
    const bool ended = painter.end();
    return drawn && ended ? PrintOutcome::Printed : PrintOutcome::Failed;
}
