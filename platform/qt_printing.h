#pragma once

#include "platform/printing.h"

class QPrinter;
class QWidget;

// Prints one page on a printer that is set up already (the printer dialog's choice, or a PDF
// file): begins painting, lets `draw` paint the printable area and ends the document.
PrintOutcome printPageOn(QPrinter& printer, const std::function<bool(QPainter&, const QSizeF&)>& draw);

// Printing over QPrinter, QPrinterInfo and QPrintDialog; with no printer installed it prints
// nothing and says so.
class QtPrinting : public Printing
{
public:
    explicit QtPrinting(QWidget* parent = nullptr);
    void setParent(QWidget* parent);

    PrintOutcome printImageOnDefaultPrinter(const QImage& image, QPageLayout::Orientation orientation) override;
    PrintOutcome printPage(QPageLayout::Orientation orientation, const QString& documentName,
        const std::function<bool(QPainter&, const QSizeF&)>& draw) override;

private:
    QWidget* m_parent;
};
