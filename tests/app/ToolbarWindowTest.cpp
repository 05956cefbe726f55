// The main tool bar in a window on the X server: a real click on Face puts
// the face bar in its place, and a real drag moves the head slider's
// thumb. Each stage is written to build/snapshots/.
#include <gtest/gtest.h>

#include <QImage>

#include "Quillmoren/Editor/DoubleSlider.h"
#include "Quillmoren/Editor/FaceToolbar.h"
#include "Quillmoren/Editor/Toolbar.h"
#include "platform/ca/Layer.h"
#include "platform/ns/SharedSelf.h"
#include "platform/testing/Harness.h"
#include "platform/testing/RealWindow.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/SnapshotPixels.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Screen.h"

namespace quillmoren {
namespace {

constexpr cg::Size windowSize{390, 844};

// Stands in for the editor screen: shows the main bar, and in its place the
// face bar once Face is tapped, opened as the editor opens a group.
class BarHost : public ui::View, public ToolbarDelegate, public FaceToolbarDelegate {
public:
    BarHost() : ui::View(cg::Rect{{0, 0}, windowSize}) {}

    void setup() {
        setBackgroundColor(ui::AssetCatalog::color("app_bgColor"));
        photo->setBackgroundColor(ui::Color::white(0.55, 1));
        addSubview(photo);
        mainBar->delegate = ns::sharedSelf(this);
        place(mainBar);
    }

    std::shared_ptr<ui::View> photo = std::make_shared<ui::View>(cg::Rect{0, 60, 390, 621});
    std::shared_ptr<Toolbar> mainBar = Toolbar::make();
    std::shared_ptr<FaceToolbar> faceBar = FaceToolbar::make();
    std::vector<std::string> calls;

    void openToolGroup(const std::shared_ptr<ToolbarItem>& item) override {
        calls.push_back("open " + item->title);
        if (item->type != ToolType::face) return;
        mainBar->removeFromSuperview();
        faceBar->delegate = ns::sharedSelf(this);
        place(faceBar);
        faceBar->collectionView->selectItem(ui::IndexPath{0, 0}, true);
        faceBar->didSelectItemAt(*faceBar->collectionView, {0, 0});
    }
    void faceToolbarDidSelectItem(const std::shared_ptr<ToolbarItem>& item) override {
        calls.push_back("select " + item->title);
    }
    void faceToolbarEditingDidBegin(ToolType) override { calls.push_back("began"); }
    void faceToolbarValueChanged(ToolType, float) override {
        if (calls.back() != "changed") calls.push_back("changed");
    }
    void faceToolbarEditingDidEnd(ToolType) override { calls.push_back("ended"); }
    void faceToolbarDidTapApply(const std::shared_ptr<FaceToolbar>&) override {}
    void faceToolbarDidTapCancel(const std::shared_ptr<FaceToolbar>&) override {}

private:
    void place(const std::shared_ptr<ui::View>& bar) {
        bar->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(bar);
        ui::LayoutConstraint::activate({bar->leadingAnchor().constraint(leadingAnchor()),
                                        bar->trailingAnchor().constraint(trailingAnchor()),
                                        bar->bottomAnchor().constraint(bottomAnchor())});
    }
};

QColor accent() {
    double r = 0, g = 0, b = 0, a = 0;
    ui::AssetCatalog::color("app_acColor")->getRed(r, g, b, a);
    return QColor::fromRgbF(float(r), float(g), float(b));
}

class ToolbarWindowTest : public qmtest::HarnessTest {
protected:
    void SetUp() override {
        const std::string unavailable = qmtest::RealWindow::unavailableReason();
        ASSERT_TRUE(unavailable.empty()) << unavailable;
        host->setup();
    }

    void write(const QImage& image, const std::string& name) {
        EXPECT_FALSE(qmtest::writeSnapshot(image, "toolbar-window-" + name).empty()) << name;
    }

    std::shared_ptr<BarHost> host = std::make_shared<BarHost>();
};

TEST_F(ToolbarWindowTest, AClickOnFaceSwapsInTheFaceBarAndADragMovesTheHeadSlidersThumb) {
    qmtest::RealWindow real(harness, windowSize, host);
    const QImage main = real.grab();
    write(main, "1-main");
    ASSERT_EQ(main.size(), QSize(390, 844));
    EXPECT_TRUE(qmtest::pixelIs(main, 200, 785, QColor(0x8A, 0x8F, 0x98), 2));  // the main bar's top line

    const cg::Rect face =
        host->mainBar->collectionView->cellForItem({0, 1})->convertTo(cg::Rect{0, 0, 80, 50}, nullptr);
    real.press({face.midX(), face.midY()});
    real.release({face.midX(), face.midY()});
    // The sliders' tracks, laid out for the first time, move into place implicitly.
    real.advance(1);
    EXPECT_EQ(host->calls, (std::vector<std::string>{"open Face", "select Head"}));
    EXPECT_EQ(host->mainBar->superview(), nullptr);
    ASSERT_EQ(host->faceBar->superview(), host.get());
    EXPECT_EQ(host->faceBar->frame(), (cg::Rect{0, 681, 390, 163}));
    const QImage opened = real.grab();
    write(opened, "2-face");
    // The head slider shows its thumb in the middle, the Head cell its accent.
    const auto& head = *host->faceBar->headSlider;
    const cg::Rect thumb = head.convertTo(head.thumbLayer->frame(), nullptr);
    EXPECT_EQ(thumb.minX(), 185);  // the middle of the 250-point track from x 70
    EXPECT_TRUE(qmtest::pixelIs(opened, int(thumb.midX()), int(thumb.midY()), Qt::white, 3));

    host->calls.clear();
    real.drag({thumb.midX(), thumb.midY()}, {thumb.midX() + 60, thumb.midY()});
    real.advance(1);
    EXPECT_EQ(host->calls, (std::vector<std::string>{"began", "changed", "ended"}));
    EXPECT_NEAR(head.value, 1.0 + 0.8 * (60.0 + 125) / 250 - 0.4, 1e-5);
    const cg::Rect moved = head.convertTo(head.thumbLayer->frame(), nullptr);
    EXPECT_NEAR(moved.minX(), thumb.minX() + 60, 1e-4);
    const QImage dragged = real.grab();
    write(dragged, "3-head-dragged");
    EXPECT_TRUE(qmtest::pixelIs(dragged, int(moved.midX()), int(moved.midY()), Qt::white, 3));
    // The fill runs from the centre to the thumb in the accent colour, over the grey track.
    EXPECT_TRUE(qmtest::pixelIs(dragged, int(thumb.midX()) + 25, int(moved.midY()), accent(), 6));
    EXPECT_TRUE(
        qmtest::pixelIs(dragged, int(thumb.midX()) - 25, int(moved.midY()), QColor(0x8A, 0x8F, 0x98), 6));
}

}  // namespace
}  // namespace quillmoren
