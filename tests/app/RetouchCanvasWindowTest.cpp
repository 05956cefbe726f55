// The retouch canvas in a window on the X server, on the portrait with three
// dark dots drawn onto it: the mouse, as one finger, heals one dot at opacity
// 100 and another at 50, then erases half of the first. Each stage is written
// to build/snapshots/.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "Quillmoren/Canvas/Retouch/RetouchCanvasView.h"
#include "platform/cg/qt/QImageBridge.h"
#include "platform/testing/Harness.h"
#include "platform/testing/RealWindow.h"
#include "platform/testing/Snapshot.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

namespace {

using quillmoren::RetouchRenderMode;

constexpr cg::Size windowSize{390, 600};
// The dots, in the portrait's pixels (512 × 600): on the blue backdrop, on
// the left cheek, and one more on the backdrop that no stroke touches.
constexpr double dotRadius = 7;
const QPointF dots[] = {{440, 260}, {208, 262}, {430, 150}};

class RetouchCanvasWindowTest : public qmtest::HarnessTest {
protected:
    void SetUp() override {
        const auto portrait = qmtest::RealWindow::portrait();
        ASSERT_TRUE(portrait.problem.empty()) << portrait.problem;

        QImage picture = cg::toQImage(*portrait.photo->cgImage()).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(45, 30, 25));
            for (const QPointF& dot : dots) painter.drawEllipse(dot, dotRadius, dotRadius);
        }
        photo = ui::Image::make(cg::imageFromQImage(picture));
        ASSERT_TRUE(photo);
        fit = std::min(windowSize.width / 512, windowSize.height / 600);
        top = (windowSize.height - 600 * fit) / 2;
        canvas = quillmoren::RetouchCanvasView::make();
    }

    // A point of the portrait in the window.
    cg::Point onScreen(QPointF p) const { return {p.x() * fit, top + p.y() * fit}; }
    // The square of `side` window points about a dot.
    QRect around(QPointF dot, int side) const {
        const cg::Point c = onScreen(dot);
        return QRect(static_cast<int>(std::lround(c.x)) - side / 2, static_cast<int>(std::lround(c.y)) - side / 2,
                     side, side);
    }
    static double meanLevel(const QImage& image, const QRect& area) {
        double sum = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) sum += qGray(image.pixel(x, y));
        return sum / (area.width() * area.height());
    }
    // A level stroke with the mouse through `dot`, `dy` points below its centre.
    void strokeThrough(qmtest::RealWindow& real, QPointF dot, double dy = 0) {
        const cg::Point c = onScreen(dot);
        real.drag({c.x - 22, c.y + dy}, {c.x + 14, c.y + dy}, 8);
        real.waitForPaint();
    }
    // The window, and beside it a close-up of the two stroked dots, four
    // times enlarged.
    void write(const QImage& image, const std::string& name) {
        EXPECT_FALSE(qmtest::writeSnapshot(image, "retouch-canvas-window-" + name).empty()) << name;
        QImage closeUp(2 * 4 * 70, 4 * 70, QImage::Format_RGB32);
        QPainter painter(&closeUp);
        for (int i = 0; i < 2; ++i)
            painter.drawImage(QRect(i * 4 * 70, 0, 4 * 70, 4 * 70), image, around(dots[i], 70));
        painter.end();
        EXPECT_FALSE(qmtest::writeSnapshot(closeUp, "retouch-canvas-window-" + name + "-close-up").empty());
    }

    std::shared_ptr<ui::Image> photo;
    std::shared_ptr<quillmoren::RetouchCanvasView> canvas;
    double fit = 1, top = 0;
};

TEST_F(RetouchCanvasWindowTest, HealsTwoDotsAtFullAndHalfOpacityAndErasesHalfOfTheFirst) {
    qmtest::RealWindow real(harness, windowSize, canvas);
    // The editor opens the group: the photo, spot heal, a width slider of
    // 30 (20 points) and an opacity of 100.
    canvas->renderMode = RetouchRenderMode::spotHeal;
    canvas->lineWidth = canvas->localLineWidth = 20;
    canvas->updatePathLineWidth();
    canvas->lineOpacity = 100;
    canvas->setInputImage(photo);
    real.waitForPaint();
    const QImage dotted = real.grab();
    write(dotted, "1-dots");
    ASSERT_EQ(dotted.size(), QSize(390, 600));

    strokeThrough(real, dots[0]);
    const QImage healedFull = real.grab();
    write(healedFull, "2-first-healed-at-100");
    ASSERT_EQ(canvas->imageView->commands.size(), 1u);

    canvas->lineOpacity = 50;
    strokeThrough(real, dots[1]);
    const QImage healedHalf = real.grab();
    write(healedHalf, "3-second-healed-at-50");
    ASSERT_EQ(canvas->imageView->commands.size(), 2u);

    // Erase with the narrowest brush (13.3 points) along the first dot's
    // upper half: the stroke's lower edge runs through the dot's centre.
    canvas->renderMode = RetouchRenderMode::erase;
    canvas->lineWidth = canvas->localLineWidth = 20 / 1.5;
    canvas->updatePathLineWidth();
    strokeThrough(real, dots[0], -canvas->lineWidth / 2);
    const QImage erased = real.grab();
    write(erased, "4-first-half-erased");
    ASSERT_EQ(canvas->imageView->commands.size(), 3u);

    // Each healed dot is lighter, the one at 50 less so; the third is untouched.
    const double dark0 = meanLevel(dotted, around(dots[0], 8)), dark1 = meanLevel(dotted, around(dots[1], 8));
    const double full = meanLevel(healedFull, around(dots[0], 8)) - dark0;
    const double half = meanLevel(healedHalf, around(dots[1], 8)) - dark1;
    EXPECT_GT(full, 25);
    EXPECT_GT(half, 0.3 * full);
    EXPECT_LT(half, 0.7 * full);
    EXPECT_LT(qmtest::regionDifference(dotted, around(dots[2], 16), erased, around(dots[2], 16)), 0.5);
    // No seam: around each patch, beyond the stroke, nothing changed.
    for (const QPointF& dot : {dots[0], dots[1]}) {
        const QRect ring = around(dot, 60);
        for (const QRect& side : {QRect(ring.left(), ring.top(), ring.width(), 8),
                                  QRect(ring.left(), ring.bottom() - 7, ring.width(), 8)})
            EXPECT_LT(qmtest::regionDifference(dotted, side, healedHalf, side), 0.5);
    }
    // The erased upper half shows the dot again; the lower half stays healed.
    const QRect upper = around(dots[0], 8).adjusted(0, 0, 0, -5);  // 3 rows above the centre
    const QRect lower = around(dots[0], 8).adjusted(0, 5, 0, 0);   // 3 rows below it
    EXPECT_LT(qmtest::regionDifference(dotted, upper, erased, upper), 4);
    EXPECT_GT(meanLevel(erased, lower) - meanLevel(dotted, lower), 0.5 * full);
}

}  // namespace
