// A scroll view showing the portrait in a window on the X server: Ctrl +
// wheel through the X server zooms about the pointer, a mouse drag pans and
// springs back at the edge, and two fingers through the window's touch
// events pinch back out. Each stage is written to build/snapshots/.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/testing/Harness.h"
#include "platform/testing/RealWindow.h"
#include "platform/ui/Image.h"
#include "platform/testing/Snapshot.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace {

// The portrait is 512 × 600 pixels: shown at 0.75 it fills 384 × 450.
constexpr cg::Size windowSize{384, 450};

class PhotoZoom : public ui::ScrollViewDelegate {
public:
    std::shared_ptr<ui::View> photo;
    int zoomsBegun = 0, zoomsEnded = 0;
    std::shared_ptr<ui::View> viewForZooming(ui::ScrollView&) override { return photo; }
    void scrollViewWillBeginZooming(ui::ScrollView&, ui::View*) override { ++zoomsBegun; }
    void scrollViewDidEndZooming(ui::ScrollView&, ui::View*, double) override { ++zoomsEnded; }
};

class ScrollViewWindowTest : public qmtest::HarnessTest {
protected:
    void SetUp() override {
        const auto portrait = qmtest::RealWindow::portrait();
        ASSERT_TRUE(portrait.problem.empty()) << portrait.problem;

        scrollView = std::make_shared<ui::ScrollView>();
        scrollView->setBackgroundColor(ui::Color(0, 0, 0, 1));
        scrollView->setMaximumZoomScale(5);
        zoom->photo = std::make_shared<ui::View>(cg::Rect{{}, windowSize});
        zoom->photo->setUserInteractionEnabled(false);
        zoom->photo->layer()->setContents(portrait.photo->cgImage());
        scrollView->addSubview(zoom->photo);
        scrollView->setDelegate(zoom);
    }

    void write(const QImage& image, const std::string& name) {
        EXPECT_FALSE(qmtest::writeSnapshot(image, "scroll-view-window-" + name).empty()) << name;
    }

    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<PhotoZoom> zoom = std::make_shared<PhotoZoom>();
};

TEST_F(ScrollViewWindowTest, CtrlWheelZoomsAboutThePointerADragPansAndSpringsBackAndTwoFingersPinchOut) {
    qmtest::RealWindow real(harness, windowSize, scrollView);
    const QImage start = real.grab();
    write(start, "1-start");
    ASSERT_EQ(start.size(), QSize(384, 450));
    // The window shows the layer tree.
    EXPECT_LT(qmtest::regionDifference(start, start.rect(), real.window().snapshot(), start.rect()), 1.0);

    // Four notches with Ctrl held: one gesture doubling the zoom about the pointer.
    real.ctrlWheel({96, 120}, 4);
    real.advance(ui::Window::zoomBurstTimeout + 0.05);
    EXPECT_EQ(zoom->zoomsBegun, 1);
    EXPECT_EQ(zoom->zoomsEnded, 1);
    EXPECT_DOUBLE_EQ(scrollView->zoomScale(), 2);
    EXPECT_NEAR(scrollView->contentOffset().x, 96, 1e-6);
    EXPECT_NEAR(scrollView->contentOffset().y, 120, 1e-6);
    const QImage zoomed = real.grab();
    write(zoomed, "2-zoomed-about-96-120");
    // What was around the pointer now fills the window, twice as large.
    const QImage expected =
        start.copy(48, 60, 192, 225).scaled(384, 450, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(qmtest::regionDifference(zoomed, zoomed.rect(), expected, expected.rect()), 12.0);

    // A drag towards the bottom right pulls the top left corner past its
    // edge; the black background shows beside it.
    real.press({100, 100});
    for (int i = 1; i <= 8; ++i) {
        harness.advance(1.0 / 60);
        real.move({100.0 + 25 * i, 100.0 + 25 * i});
    }
    real.waitForPaint();
    const cg::Point pulled = scrollView->contentOffset();
    EXPECT_LT(pulled.x, 0);
    EXPECT_GT(pulled.x, 96 - 200);  // resisted: less than the finger's way past the edge
    EXPECT_LT(pulled.y, 0);
    const QImage stretched = real.grab();
    write(stretched, "3-pulled-past-the-corner");
    EXPECT_EQ(stretched.pixelColor(2, 200), QColor(Qt::black));
    EXPECT_EQ(stretched.pixelColor(200, 2), QColor(Qt::black));

    // Held still, then released: it springs back into the corner on the clock.
    harness.advance(0.2);
    real.release({300, 300});
    real.advance(0.2);
    EXPECT_LT(scrollView->contentOffset().x, 0);
    real.advance(1.0);
    EXPECT_EQ(scrollView->contentOffset(), (cg::Point{0, 0}));
    const QImage home = real.grab();
    write(home, "4-sprung-back");
    const QImage corner =
        start.copy(0, 0, 192, 225).scaled(384, 450, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(qmtest::regionDifference(home, home.rect(), corner, corner.rect()), 12.0);

    // Two fingers through the window's touch events pinch back to the whole portrait.
    real.pinch({192, 225}, 200, 100);
    real.waitForPaint();
    EXPECT_DOUBLE_EQ(scrollView->zoomScale(), 1);
    const QImage whole = real.grab();
    write(whole, "5-pinched-out");
    EXPECT_LT(qmtest::regionDifference(whole, whole.rect(), start, start.rect()), 1.0);
}

}  // namespace
