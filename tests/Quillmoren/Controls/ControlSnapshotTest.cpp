#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <string>

#include "Quillmoren/Controls/BreastControl.h"
#include "Quillmoren/Controls/CircleForceControl.h"
#include "Quillmoren/Controls/EyeControl.h"
#include "Quillmoren/Controls/HeadControl.h"
#include "Quillmoren/Controls/HipsControl.h"
#include "Quillmoren/Controls/HipsRotationControl.h"
#include "Quillmoren/Controls/LipsControl.h"
#include "Quillmoren/Controls/MoveControl.h"
#include "Quillmoren/Controls/NeckControl.h"
#include "Quillmoren/Controls/NoseControl.h"
#include "Quillmoren/Controls/NoseRotationControl.h"
#include "Quillmoren/Controls/SlimControl.h"
#include "Quillmoren/Controls/TallControl.h"
#include "Quillmoren/Controls/WaistControl.h"
#include "Quillmoren/Controls/WaistRotationControl.h"
#include "platform/testing/Snapshot.h"
#include "tests/Quillmoren/Controls/ControlTesting.h"

namespace quillmoren::testing {
namespace {

// Paints each control over a photo-sized grey rectangle into
// snapshots/controls-<name>.png of the build folder, for looking at them.
class ControlSnapshotTest : public ControlTest {
protected:
    static constexpr cg::Rect photo{0, 60, 400, 480};

    template <class Control>
    void paint(const std::string& name, const std::function<void(Control&)>& pose = {}) {
        auto backdrop = std::make_shared<ui::View>(photo);
        backdrop->setBackgroundColor(ui::Color::white(0.55, 1));
        canvas->setBackgroundColor(ui::Color::black());
        canvas->addSubview(backdrop);
        auto control = place<Control>(photo);
        if (pose) pose(*control);
        const QImage image = qmtest::snapshot(*canvas);
        EXPECT_EQ(image.width(), 400 * qmtest::Harness::screenScale);
        EXPECT_FALSE(qmtest::writeSnapshot(image, "controls-" + name).empty());
        finger.up();
        control->removeFromSuperview();
        backdrop->removeFromSuperview();
    }
};

TEST_F(ControlSnapshotTest, PaintsEveryControlOverAPhoto) {
    paint<MoveControl>("Move", [&](MoveControl&) { finger.down({200, 300}); });
    paint<CircleForceControl>("CircleForce", [&](CircleForceControl& c) {
        c.radius = 70;
        finger.down({200, 300});
    });
    paint<HeadControl>("Head", [](HeadControl& c) {
        c.rotationAngle = 0.3;
        c.updateLayerFrames();
    });
    paint<EyeControl>("Eye");
    paint<BreastControl>("Breast", [&](BreastControl&) { finger.down({200, 300}); });
    paint<SlimControl>("Slim", [&](SlimControl&) { finger.down({200, 300}); });
    paint<TallControl>("Tall");
    paint<LipsControl>("Lips");
    paint<NoseRotationControl>("NoseRotation");
    paint<WaistRotationControl>("WaistRotation", [&](WaistRotationControl&) { finger.down({200, 300}); });
    paint<HipsRotationControl>("HipsRotation", [&](HipsRotationControl& c) {
        c.rotationAngle = -0.25;
        c.updateLayerFrames();
    });
    paint<NeckControl>("Neck");
    paint<NoseControl>("Nose");
    paint<WaistControl>("Waist", [&](WaistControl&) { finger.down({170, 300}); });
    paint<HipsControl>("Hips");
}

}  // namespace
}  // namespace quillmoren::testing
