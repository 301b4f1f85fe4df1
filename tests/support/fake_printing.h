#pragma once

#include "platform/printing.h"

#include <QPainter>

// Printing for tests: with `hasPrinter(false)` (the default, as on a headless machine) every
// print fails; otherwise the image or drawing is kept for inspection.
class FakePrinting : public Printing
{
public:
    bool printImage(const QImage& image, QPageLayout::Orientation orientation) override
    {
        ++m_calls;
        m_orientation = orientation;
        if (!m_hasPrinter) {
            return false;
        }
        m_image = image;
        return true;
    }
    bool printDrawing(QPageLayout::Orientation orientation, const QString&,
        const std::function<void(QPainter&, const QRectF&)>& draw) override
    {
        ++m_calls;
        m_orientation = orientation;
        if (!m_hasPrinter) {
            return false;
        }
        m_image = QImage(1100, 850, QImage::Format_RGB32);
        m_image.fill(Qt::white);
        QPainter painter(&m_image);
        draw(painter, QRectF(0, 0, 1100, 850));
        return true;
    }
    void hasPrinter(bool has) { m_hasPrinter = has; }
    int calls() const { return m_calls; }
    QImage image() const { return m_image; }
    QPageLayout::Orientation orientation() const { return m_orientation; }

private:
    bool m_hasPrinter = false;
    int m_calls = 0;
    QImage m_image;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
};
