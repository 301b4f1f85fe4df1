#pragma once

#include <QImage>
#include <QPageLayout>
#include <QString>

#include <functional>

class QPainter;

// Printing: an image of a window, or a drawing made page by page on the printer. Each call
// asks for the printer (with its orientation) and returns false when nothing was printed:
// no printer, the choice was cancelled, or printing failed.
class Printing
{
public:
    virtual ~Printing() = default;
    virtual bool printImage(const QImage& image, QPageLayout::Orientation orientation) = 0;
    // `draw` paints onto the printer inside the page rectangle it is given.
    virtual bool printDrawing(QPageLayout::Orientation orientation, const QString& documentName,
        const std::function<void(QPainter&, const QRectF&)>& draw) = 0;
};
