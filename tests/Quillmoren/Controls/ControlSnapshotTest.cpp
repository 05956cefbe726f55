/*
 * Renders every body control over a grey photo on a black canvas and checks sampled regions of the
 * picture for expected colours. paint places one control, lets an optional pose set properties or
 * put a finger down, and snapshots the canvas at the harness's screen scale. It then tests each
 * Fact against the image and writes the picture out. Finally it lifts the finger and removes both
 * views, so that the calls can run one after another on the same canvas.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <string>
#include <vector>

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
#include "platform/testing/SnapshotPixels.h"
#include "tests/Quillmoren/Controls/ControlTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

// Where a colour shows in a snapshot: on at least `share` of the pixels of
// a rectangle in canvas points.
struct Fact {
    cg::Rect points;
    QColor colour;
    // share is the least fraction of the region's pixels that must match. 1 demands every pixel;
    // thin outlines and knobs use smaller shares because they cover only part of their rectangle.
    double share = 1;
};

// grey is the backdrop's white level 0.55 in 8 bits: 0.55 × 255 ≈ 140.
const QColor black(0, 0, 0), grey(140, 140, 140), white(255, 255, 255);
// The controls' outline colour, and their fills (the outline colour at
// partial opacity) over the grey photo.
const QColor teal(39, 194, 216), tealOverGrey(100, 162, 170);
// The plain white rings of the move and force controls, over the photo.
const QColor ring(198, 198, 198);

// Paints each control over a photo-sized grey rectangle and checks what shows
// where: the photo and the canvas around the control untouched, its outline,
// fill and knobs at their places. The pictures go to snapshots/controls-<name>.png
// of the build folder, for looking at them.
class ControlSnapshotTest : public ControlTest {
protected:
    // On the 600-point-tall canvas, the photo leaves 60 points of black above it and 60 below it.
    static constexpr cg::Rect photo{0, 60, 400, 480};

    template <class Control>
    void paint(const std::string& name, const std::function<void(Control&)>& pose, std::vector<Fact> facts) {
        SCOPED_TRACE(name);
        auto backdrop = std::make_shared<ui::View>(photo);
        backdrop->setBackgroundColor(ui::Color::white(0.55, 1));
        canvas->setBackgroundColor(ui::Color::black());
        canvas->addSubview(backdrop);
        auto control = place<Control>(photo);
        // An empty pose is allowed, and those controls are painted just as placed.
        if (pose) pose(*control);
        const QImage image = qmtest::snapshot(*canvas);
        // The snapshot is in pixels, so its width is the 400-point canvas times the screen scale.
        // pixelsOf scales every fact's rectangle by the same factor.
        EXPECT_EQ(image.width(), 400 * qmtest::Harness::screenScale);
        // The canvas above the photo, and the photo's far left, away from every control.
        facts.push_back({{5, 5, 90, 50}, black});
        facts.push_back({{5, 70, 90, 120}, grey});
        for (const Fact& fact : facts) {
            EXPECT_TRUE(qmtest::regionHas(image, qmtest::pixelsOf(fact.points, qmtest::Harness::screenScale),
                                          fact.colour, fact.share))
                << "in " << fact.points;
        }
        // An empty result from writeSnapshot counts as a failed save.
        EXPECT_FALSE(qmtest::writeSnapshot(image, "controls-" + name).empty());
        // Lifts any finger a pose put down, before the control is removed.
        finger.up();
        control->removeFromSuperview();
        backdrop->removeFromSuperview();
    }
};

TEST_F(ControlSnapshotTest, PaintsEveryControlOverAPhoto) {
    // The ring is drawn at radius 40 about the finger, so a thin strip at x 160 is ring while its
    // inside and outside stay grey.
    paint<MoveControl>(
        "Move",
        [&](MoveControl&) {
            finger.down({200, 300});
        },
        {{{185, 285, 30, 30}, grey}, {{160.5, 295, 2, 10}, ring, 0.8}, {{100, 290, 55, 20}, grey}});
    paint<CircleForceControl>(
        "CircleForce",
        [&](CircleForceControl& c) {
            // Radius 70 moves the ring's left edge to x 130, 70 left of the finger.
            c.radius = 70;
            finger.down({200, 300});
        },
        {{{185, 285, 30, 30}, grey}, {{130.5, 295, 2, 10}, ring, 0.8}, {{100, 290, 28, 20}, grey}});
    paint<HeadControl>("Head",
                       [](HeadControl& c) {
                           // updateLayerFrames is called so that the snapshot shows the new angle.
                           c.rotationAngle = 0.3;
                           c.updateLayerFrames();
                       },
                       {{{180, 285, 20, 20}, grey},
                        {{140, 239, 108, 121}, teal, 0.04},
                        {{228, 364, 23, 21}, white, 0.4},
                        {{100, 240, 36, 120}, grey}});
    // Controls given an empty pose show their default layout about the canvas centre.
    paint<EyeControl>("Eye", {},
                      {{{185, 290, 30, 20}, grey},
                       {{140, 295, 2, 10}, teal, 0.5},
                       {{225, 325, 22, 21}, white, 0.4},
                       {{100, 290, 36, 20}, grey}});
    // Holding a finger on the body fills it with the outline colour at partial opacity over the
    // grey.
    paint<BreastControl>("Breast",
                         [&](BreastControl&) {
                             finger.down({200, 300});
                         },
                         {{{185, 285, 30, 30}, tealOverGrey},
                          {{140.5, 290, 2.5, 20}, teal, 0.8},
                          {{231, 331, 23, 22}, white, 0.4},
                          {{100, 290, 38, 20}, grey}});
    paint<SlimControl>("Slim",
                       [&](SlimControl&) {
                           finger.down({200, 300});
                       },
                       {{{140, 100, 120, 150}, tealOverGrey},
                        {{120.5, 10, 2, 270}, teal},
                        {{277.5, 10, 2, 270}, teal},
                        {{112, 292, 16, 16}, white, 0.4},
                        {{60, 100, 55, 150}, grey}});
    paint<TallControl>("Tall", {},
                       {{{20, 204.5, 150, 1}, teal, 0.9},
                        {{20, 394.5, 150, 1}, teal, 0.9},
                        {{20, 250, 150, 100}, grey},
                        {{192, 197, 16, 16}, white, 0.4}});
    paint<LipsControl>("Lips", {},
                       {{{180, 295, 40, 10}, grey},
                        {{121, 295, 3, 10}, teal, 0.3},
                        {{245, 315, 22, 22}, white, 0.4},
                        {{80, 280, 36, 40}, grey}});
    paint<NoseRotationControl>("NoseRotation", {},
                               {{{199.5, 299.5, 1, 1}, white},
                                {{152, 292, 16, 16}, white, 0.4},
                                {{232, 292, 16, 16}, white, 0.4},
                                {{192, 222, 16, 16}, white, 0.4},
                                {{192, 362, 16, 16}, white, 0.4},
                                {{60, 230, 70, 140}, grey}});
    paint<WaistRotationControl>("WaistRotation",
                                [&](WaistRotationControl&) {
                                    finger.down({200, 300});
                                },
                                {{{165, 250, 20, 20}, tealOverGrey}, {{60, 240, 70, 120}, grey}});
    // As with the head, updateLayerFrames makes the layers show the changed angle.
    paint<HipsRotationControl>(
        "HipsRotation",
        [](HipsRotationControl& c) {
            c.rotationAngle = -0.25;
            c.updateLayerFrames();
        },
        {{{198, 298, 4, 4}, white}, {{293, 314, 22, 22}, white, 0.35}, {{60, 240, 40, 120}, grey}});
    paint<NeckControl>("Neck", {},
                       {{{180, 280, 40, 40}, grey},
                        {{128.7, 230.3, 8, 139}, teal, 0.05},
                        {{132, 292, 16, 16}, white, 0.4},
                        {{252, 292, 16, 16}, white, 0.4},
                        {{192, 232, 16, 16}, white, 0.4},
                        {{192, 352, 16, 16}, white, 0.4},
                        {{60, 230, 60, 140}, grey}});
    paint<NoseControl>("Nose", {},
                       {{{185, 285, 30, 30}, grey},
                        {{152, 292, 16, 16}, white, 0.4},
                        {{232, 292, 16, 16}, white, 0.4},
                        {{192, 222, 16, 16}, white, 0.4},
                        {{192, 362, 16, 16}, white, 0.4},
                        {{60, 230, 80, 140}, grey}});
    paint<WaistControl>(
        "Waist",
        [&](WaistControl&) {
            // The waist is grabbed left of centre, at (170, 300), and the fill is then expected at
            // x 165 to 185.
            finger.down({170, 300});
        },
        {{{165, 250, 20, 20}, tealOverGrey}, {{198, 298, 4, 4}, white}, {{60, 240, 70, 120}, grey}});
    paint<HipsControl>("Hips", {},
                       {{{198, 298, 4, 4}, white},
                        {{107.5, 295, 2, 10}, teal, 0.5},
                        {{258, 339, 22, 22}, white, 0.35},
                        {{60, 250, 40, 100}, grey}});
}

}  // namespace
}  // namespace qmtest
