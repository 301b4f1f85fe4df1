#include "graph/qt_painter_canvas.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

// A white 40 x 30 image drawn on through a pixel-span canvas.
struct Surface
{
    Surface()
        : image(40, 30, QImage::Format_RGB32)
    {
        image.fill(kWhite);
    }

    template <typename Draw>
    void draw(Draw&& steps, QtPainterCanvas::LineMode mode = QtPainterCanvas::LineMode::PixelSpans)
    {
        QPainter painter(&image);
        QtPainterCanvas canvas(painter, QRectF(0, 0, 40, 30), 1.0, mode);
        steps(canvas);
    }

    int inked() const
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += image.pixel(x, y) != kWhite ? 1 : 0;
            }
        }
        return count;
    }

    QImage image;
};

} // namespace

TEST(QtPainterCanvas, ThinLinesHaveOnePixelPerColumnOrRowAndReachTheirEnds)
{
    struct Case
    {
        int x1, y1, x2, y2;
    };
    const Case cases[] = {{2, 2, 20, 7}, {20, 7, 2, 2}, {3, 25, 9, 1}, {5, 5, 15, 15}, {30, 3, 30, 20}, {1, 9, 38, 9}};
    for (const Case& c : cases) {
        Surface s;
        s.draw([&c](Canvas& canvas) {
            canvas.setPenWidth(1);
            canvas.line(c.x1, c.y1, c.x2, c.y2, 0x0000FF);
        });
        const int dx = std::abs(c.x2 - c.x1);
        const int dy = std::abs(c.y2 - c.y1);
        EXPECT_EQ(s.inked(), std::max(dx, dy) + 1) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
        EXPECT_EQ(s.image.pixel(c.x1, c.y1), qRgb(255, 0, 0));
        EXPECT_EQ(s.image.pixel(c.x2, c.y2), qRgb(255, 0, 0));
        // No gaps: every column (or row) along the line has its pixel.
        const bool steep = dy > dx;
        for (int along = 0; along <= std::max(dx, dy); ++along) {
            int found = 0;
            for (int across = 0; across < (steep ? 40 : 30); ++across) {
                const int x = steep ? across : std::min(c.x1, c.x2) + along;
                const int y = steep ? std::min(c.y1, c.y2) + along : across;
                found += s.image.pixel(x, y) != kWhite ? 1 : 0;
            }
            EXPECT_EQ(found, 1) << "line " << c.x1 << "," << c.y1 << " step " << along;
        }
    }
}

TEST(QtPainterCanvas, WideLinesBoxesAndClipping)
{
    Surface s;
    s.draw([](Canvas& canvas) {
        canvas.setPenWidth(2);
        canvas.line(5, 10, 15, 10, 0x00FF00);
        canvas.filledBox(20, 20, 22, 25, 0xFF0000);
        // Far outside, not finite: cut off or left out, never a hang or a crash.
        canvas.line(-1e12, 3, 1e12, 3, 0x000000);
        canvas.line(std::numeric_limits<double>::quiet_NaN(), 0, 5, 5, 0x000000);
        canvas.filledBox(-1e300, -1e300, 1e300, 2, 0x808080);
    });
    // A 2-pixel line covers its row and the one above it, ends included.
    EXPECT_EQ(s.image.pixel(5, 10), qRgb(0, 255, 0));
    EXPECT_EQ(s.image.pixel(15, 9), qRgb(0, 255, 0));
    EXPECT_EQ(s.image.pixel(15, 11), kWhite);
    EXPECT_EQ(s.image.pixel(20, 20), qRgb(0, 0, 255));
    EXPECT_EQ(s.image.pixel(22, 25), qRgb(0, 0, 255));
    EXPECT_EQ(s.image.pixel(23, 25), kWhite);
    EXPECT_EQ(s.image.pixel(0, 0), qRgb(128, 128, 128));
    EXPECT_EQ(s.image.pixel(39, 2), qRgb(128, 128, 128));
    EXPECT_EQ(s.image.pixel(0, 3), qRgb(0, 0, 0));
    EXPECT_EQ(s.image.pixel(39, 3), qRgb(0, 0, 0));
}

TEST(QtPainterCanvas, PageUnitsScaleToDevicePixels)
{
    // A page in twips on a 144-dot device: 10 twips a dot.
    QImage page(100, 100, QImage::Format_RGB32);
    page.fill(kWhite);
    {
        QPainter painter(&page);
        QtPainterCanvas canvas(painter, QRectF(10, 10, 80, 80), 0.1);
        canvas.setPenWidth(10);
        canvas.line(0, 100, 500, 100, 0x0000FF);
        EXPECT_NEAR(canvas.textHeight(QStringLiteral("x")) * 0.1, QFontMetricsF(painter.font(), &page).height(), 1e-6);
    }
    EXPECT_EQ(page.pixel(30, 20), qRgb(255, 0, 0)) << "(200, 100) twips at dot (30, 20)";
    EXPECT_EQ(page.pixel(30, 30), kWhite);
    EXPECT_EQ(page.pixel(5, 20), kWhite) << "nothing left of the surface's origin drawn";
}

TEST(QtPainterCanvas, BatchedTraceHasThePixelsOfItsLinesDrawnOneByOne)
{
    // A noisy trace as the plot draws it, newest first: in each column a stroke between its
    // lowest and highest point, then the line back to the previous column. Drawn in one batch
    // (runs merged into boxes) it must ink exactly the pixels of the same lines drawn apart.
    std::mt19937 random(3);
    struct Line
    {
        int x1, y1, x2, y2;
    };
    std::vector<Line> lines;
    int y = 15;
    for (int x = 38; x > 1; --x) {
        const int low = std::clamp(y + static_cast<int>(random() % 9) - 4, 0, 29);
        const int high = std::clamp(low - static_cast<int>(random() % 6), 0, 29);
        lines.push_back({x, low, x, high});
        const int next = std::clamp(low + static_cast<int>(random() % 13) - 6, 0, 29);
        lines.push_back({x - 1, next, x, high});
        y = next;
    }
    // Also a few flat and long lines mixed in.
    lines.push_back({2, 3, 30, 5});
    lines.push_back({30, 5, 31, 28});
    for (const int width : {1, 2, 3}) {
        Surface batched;
        batched.draw([&](Canvas& canvas) {
            canvas.setPenWidth(width);
            for (const Line& l : lines) {
                canvas.line(l.x1, l.y1, l.x2, l.y2, 0x0000FF);
            }
        });
        Surface apart;
        for (const Line& l : lines) {
            apart.draw([&](Canvas& canvas) {
                canvas.setPenWidth(width);
                canvas.line(l.x1, l.y1, l.x2, l.y2, 0x0000FF);
            });
        }
        EXPECT_EQ(batched.image, apart.image) << "width " << width;
    }
}

TEST(QtPainterCanvas, BoxesFilledStraightIntoTheImageMatchThePaintersOwn)
{
    // Solid lines and boxes, some partly or wholly off the image, drawn once on a plain painter
    // (the canvas fills the image's pixels itself) and once through a painter with a clip that
    // covers the whole image (the paint engine fills them): the same pixels.
    const auto steps = [](Canvas& canvas) {
        canvas.filledBox(-5, -5, 50, 40, 0x00FFFF);
        canvas.setPenWidth(2);
        canvas.line(0, 0, 39, 29, 0x0000FF);
        canvas.line(-10, 15, 60, 16, 0x00FF00);
        canvas.line(39, -3, 39, 40, 0xFF0000);
        canvas.filledBox(35, 25, 45, 35, 0x808080);
        canvas.filledBox(-8, -8, -2, -2, 0x000000);
        canvas.setPenWidth(3);
        canvas.line(0, 29, 20, 0, 0x123456);
    };
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        QImage direct(40, 30, format);
        direct.fill(kWhite);
        QImage painted = direct;
        {
            QPainter painter(&direct);
            QtPainterCanvas canvas(painter, QRectF(0, 0, 40, 30), 1.0, QtPainterCanvas::LineMode::PixelSpans);
            steps(canvas);
        }
        {
            QPainter painter(&painted);
            painter.setClipRect(painted.rect());
            QtPainterCanvas canvas(painter, QRectF(0, 0, 40, 30), 1.0, QtPainterCanvas::LineMode::PixelSpans);
            steps(canvas);
        }
        EXPECT_EQ(direct, painted) << "format " << format;
        EXPECT_EQ(direct.pixel(39, 10), qRgb(0, 0, 255));
        EXPECT_EQ(direct.pixel(37, 27), qRgb(128, 128, 128));
    }
}
