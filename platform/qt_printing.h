#pragma once

#include "platform/printing.h"

class QWidget;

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

private:
    QWidget* m_parent;
};
