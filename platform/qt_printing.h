#pragma once

#include "platform/printing.h"

class QPrinter;
class QWidget;

// Prints one page on a printer that is set up already (the printer dialog's choice, or a PDF
// file): begins painting, lets `draw` paint the printable area and ends the document.
PrintOutcome printPageOn(QPrinter& printer, const std::function<bool(QPainter&, const QSizeF&)>& draw);

// Printing over QPrinter and QPrintDialog; with no printer installed it prints nothing and
// says so by returning false.
class QtPrinting : public Printing
{
public:
    explicit QtPrinting(QWidget* parent = nullptr);
    void setParent(QWidget* parent);

    bool printImage(const QImage& image, QPageLayout::Orientation orientation) override;
    bool printDrawing(QPageLayout::Orientation orientation, const QString& documentName,
        const std::function<void(QPainter&, const QRectF&)>& draw) override;
    PrintOutcome printPage(QPageLayout::Orientation orientation, const QString& documentName,
        const std::function<bool(QPainter&, const QSizeF&)>& draw) override;

private:
    QWidget* m_parent;
};
