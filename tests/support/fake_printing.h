#pragma once

#include "platform/printing.h"
#include "platform/qt_printing.h"

#include <QPainter>
#include <QPrinter>

#include <optional>

// Printing for tests: with `hasPrinter(false)` (the default, as on a headless machine) every
// print fails; otherwise the image or page is kept for inspection. A page print (printPage)
// shows a printer dialog, counted by dialogs(), which can be cancelled, and can be printed into
// a PDF file as a real printer's page; it and the default printer's print can have their
// printer fail.
class FakePrinting : public Printing
{
public:
    // The default printer's print asks nothing: the image is kept as printed.
    PrintOutcome printImageOnDefaultPrinter(const QImage& image, QPageLayout::Orientation orientation) override
    {
        ++m_calls;
        m_orientation = orientation;
        if (!m_hasPrinter) {
            return PrintOutcome::NoPrinter;
        }
        if (m_failPrinter) {
            return PrintOutcome::Failed;
        }
        m_image = image;
        return PrintOutcome::Printed;
    }
    // Without a PDF file the page is drawn on an image of 1100 x 850 pixels at 96 dots per inch
    // (11 x 8.85 inches) in the orientation asked for (turned for portrait).
    PrintOutcome printPage(QPageLayout::Orientation orientation, const QString& documentName,
        const std::function<bool(QPainter&, const QSizeF&)>& draw) override
    {
        ++m_calls;
        m_orientation = orientation;
        m_documentName = documentName;
        if (!m_hasPrinter) {
            return PrintOutcome::NoPrinter;
        }
        ++m_dialogs;
        if (m_cancelDialog) {
            return PrintOutcome::Cancelled;
        }
        if (m_failPrinter) {
            return PrintOutcome::Failed;
        }
        if (m_pdfFile) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(*m_pdfFile);
            printer.setPageOrientation(orientation);
            printer.setDocName(documentName);
            return printPageOn(printer, draw);
        }
        const bool landscape = orientation == QPageLayout::Landscape;
        m_image = QImage(landscape ? 1100 : 850, landscape ? 850 : 1100, QImage::Format_RGB32);
        m_image.fill(Qt::white);
        QPainter painter(&m_image);
        const bool drawn = draw(painter, QSizeF(m_image.size()));
        return drawn ? PrintOutcome::Printed : PrintOutcome::Failed;
    }
    void hasPrinter(bool has) { m_hasPrinter = has; }
    // The next page prints' printer dialogs are cancelled.
    void cancelDialog(bool cancel) { m_cancelDialog = cancel; }
    // The printer chosen cannot be started.
    void failPrinter(bool fail) { m_failPrinter = fail; }
    // Page prints go into this PDF file.
    void printToPdf(const QString& path) { m_pdfFile = path; }
    int calls() const { return m_calls; }
    // The printer dialogs shown.
    int dialogs() const { return m_dialogs; }
    QImage image() const { return m_image; }
    QPageLayout::Orientation orientation() const { return m_orientation; }
    QString documentName() const { return m_documentName; }

private:
    bool m_hasPrinter = false;
    bool m_cancelDialog = false;
    bool m_failPrinter = false;
    std::optional<QString> m_pdfFile;
    int m_calls = 0;
    int m_dialogs = 0;
    QImage m_image;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QString m_documentName;
};
