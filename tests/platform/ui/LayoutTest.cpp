/*
 * Tests constraint layout end to end. Views made by addPlaced take their frames only from anchor
 * constraints, which layoutIfNeeded or harness.runUntilIdle resolves. The cases cover labels
 * stretched or compressed, guides, safe areas, hand-set frames mixed with constrained views,
 * transforms, when layoutSubviews overrides run, and how broken or ambiguous sets are reported
 * through the harness and standard error. Activating, deactivating and changing constants change
 * no frame until the next layout pass. Most roots are 390 × 844, and the expected frames are
 * worked out from that.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/cg/Image.h"
#include "platform/testing/Harness.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layout/LayoutGuide.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace {

using LayoutTest = qmtest::HarnessTest;

// Anchors are typed by axis: an x–y constraint does not compile.
template <class A, class B>
concept Constrainable = requires(const A& a, const B& b) { a.constraint(b); };
// Constraints between anchors of the same kind compile.
static_assert(Constrainable<ui::LayoutXAxisAnchor, ui::LayoutXAxisAnchor>);
static_assert(Constrainable<ui::LayoutYAxisAnchor, ui::LayoutYAxisAnchor>);
static_assert(Constrainable<ui::LayoutDimension, ui::LayoutDimension>);
// Mixing the two axes, or a position with a dimension, does not.
static_assert(!Constrainable<ui::LayoutXAxisAnchor, ui::LayoutYAxisAnchor>);
static_assert(!Constrainable<ui::LayoutYAxisAnchor, ui::LayoutXAxisAnchor>);
static_assert(!Constrainable<ui::LayoutXAxisAnchor, ui::LayoutDimension>);
static_assert(!Constrainable<ui::LayoutDimension, ui::LayoutYAxisAnchor>);
using Constraints = std::vector<std::shared_ptr<ui::LayoutConstraint>>;

// Turning off the autoresizing translation leaves constraints as the only source of the view's
// frame. Adding it to `parent` puts it in the same tree as the anchors it will be tied to, which
// activation requires (see the last test).
template <class T = ui::View>
std::shared_ptr<T> addPlaced(ui::View& parent) {
    auto view = std::make_shared<T>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent.addSubview(view);
    return view;
}

// A label in the same face as the label tests, whose intrinsic size the tests read back.
std::shared_ptr<ui::Label> retouchLabel(ui::View& parent) {
    auto label = addPlaced<ui::Label>(parent);
    label->setText("RETOUCH");
    label->setFont(ui::Font::named("Inter-SemiBold", 16));
    return label;
}

// Frames hold thirds of points at scale 3: compare them to a billionth.
void expectNear(const cg::Rect& actual, const cg::Rect& expected) {
    // Each failure prints the whole rectangle.
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-9) << actual;
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-9) << actual;
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-9) << actual;
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-9) << actual;
}

// Records the sizes it is laid out at, and what its subviews' frames were
// then.
class RecordingView : public ui::View {
public:
    // The bounds size at each layoutSubviews call, one entry per pass that reaches this view.
    std::vector<cg::Size> sizes;
    // The first subview's frame at those same calls, which shows whether the children were already
    // placed when the override ran.
    std::vector<cg::Rect> firstSubviewFrames;
    void layoutSubviews() override {
        sizes.push_back(bounds().size);
        if (!subviews().empty()) firstSubviewFrames.push_back(subviews().front()->frame());
    }
};

TEST_F(LayoutTest, ALabelKeepsItsSizeUnlessRequiredConstraintsStretchOrCompressIt) {
    const struct {
        const char* name;
        // Builds this case's constraints between the root and the label.
        std::function<Constraints(ui::View& root, ui::View& label)> constraints;
        double width;  // 0: the label's own
    } cases[] = {
        {"centred",
         [](ui::View& root, ui::View& label) {
             return Constraints{label.centerXAnchor().constraint(root.centerXAnchor()),
                                label.centerYAnchor().constraint(root.centerYAnchor())};
         },
         0},
        {"pinned on both sides",
         [](ui::View& root, ui::View& label) {
             // 10 in from each side of a 390-point root leaves 370, stretching the label past its
             // own width.
             return Constraints{label.leadingAnchor().constraint(root.leadingAnchor(), 10),
                                label.trailingAnchor().constraint(root.trailingAnchor(), -10),
                                label.topAnchor().constraint(root.topAnchor())};
         },
         370},
        {"pinned 20 apart",
         [](ui::View& root, ui::View& label) {
             // Trailing at 120 against leading at 100 forces a width of 20, compressing the label.
             return Constraints{label.leadingAnchor().constraint(root.leadingAnchor(), 100),
                                label.trailingAnchor().constraint(root.leadingAnchor(), 120),
                                label.topAnchor().constraint(root.topAnchor())};
         },
         20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh root for each case, so no constraint carries over from the case before.
        auto root = std::make_shared<ui::View>(cg::Rect{0, 0, 390, 844});
        auto label = retouchLabel(*root);
        ui::LayoutConstraint::activate(c.constraints(*root, *label));
        root->layoutIfNeeded();
        const cg::Size own = label->intrinsicContentSize();
        // No case constrains the height, so it stays the label's own.
        EXPECT_EQ(label->bounds().size.height, own.height);
        if (c.width == 0) {
            // Centred in 390 × 844 by its own size.
            expectNear(label->frame(), {(390 - own.width) / 2, (844 - own.height) / 2, own.width, own.height});
        } else {
            EXPECT_EQ(label->bounds().size.width, c.width);
        }
    }
}

TEST_F(LayoutTest, AHeightEqualToTheWidthMakesASquareTile) {
    auto content = std::make_shared<ui::View>(cg::Rect{0, 0, 60, 80});
    auto tile = addPlaced(*content);
    ui::LayoutConstraint::activate({tile->leadingAnchor().constraint(content->leadingAnchor()),
                                    tile->trailingAnchor().constraint(content->trailingAnchor()),
                                    tile->topAnchor().constraint(content->topAnchor()),
                                    tile->heightAnchor().constraint(tile->widthAnchor())});
    content->layoutIfNeeded();
    // The sides give a width of 60 and the height follows it; the container's extra 20 stays empty
    // below.
    EXPECT_EQ(tile->frame(), (cg::Rect{0, 0, 60, 60}));
}

TEST_F(LayoutTest, XAnchorsOfViewsAndGuidesMix) {
    // A row guide 40 below the bar's top; an icon at its start, and a slider
    // from the icon to 16 before the row's middle.
    auto root = std::make_shared<ui::View>(cg::Rect{0, 0, 390, 844});
    auto bar = addPlaced(*root);
    auto row = std::make_shared<ui::LayoutGuide>();
    bar->addLayoutGuide(row);
    auto icon = addPlaced(*bar);
    auto slider = addPlaced(*bar);
    ui::LayoutConstraint::activate({
        bar->leadingAnchor().constraint(root->leadingAnchor()),
        bar->trailingAnchor().constraint(root->trailingAnchor()),
        bar->bottomAnchor().constraint(root->bottomAnchor()),
        bar->heightAnchor().constraint(163),
        row->leadingAnchor().constraint(bar->leadingAnchor()),
        row->trailingAnchor().constraint(bar->trailingAnchor()),
        row->topAnchor().constraint(bar->topAnchor(), 40),
        row->heightAnchor().constraint(50),
        icon->leadingAnchor().constraint(row->leadingAnchor(), 16),
        icon->centerYAnchor().constraint(row->centerYAnchor()),
        icon->widthAnchor().constraint(24),
        icon->heightAnchor().constraint(24),
        slider->leadingAnchor().constraint(icon->trailingAnchor(), 10),
        slider->trailingAnchor().constraint(row->centerXAnchor(), -16),
        slider->centerYAnchor().constraint(row->centerYAnchor()),
        slider->heightAnchor().constraint(31),
    });
    root->layoutIfNeeded();
    // Pinned to the root's bottom: 844 − 163 = 681.
    EXPECT_EQ(bar->frame(), (cg::Rect{0, 681, 390, 163}));
    // The guide's frame is in the bar's coordinates.
    EXPECT_EQ(row->layoutFrame(), (cg::Rect{0, 40, 390, 50}));
    // Centred on the row's middle at 40 + 25 = 65, so the top is 65 − 12 = 53.
    EXPECT_EQ(icon->frame(), (cg::Rect{16, 53, 24, 24}));
    // From the icon's end, 16 + 24 + 10 = 50, to the row's centre less 16, 195 − 16 = 179, so 129
    // wide; 31 high centred at 65 gives 49.5.
    EXPECT_EQ(slider->frame(), (cg::Rect{50, 49.5, 129, 31}));
    EXPECT_EQ(slider->frame().maxX(), 179);
}

TEST_F(LayoutTest, TheSafeAreaIsTheWindowsInsetsWhereTheyOverlapPlusWhatAContainerAdds) {
    // The screen's top and bottom insets, which the window's safe area takes up.
    ui::Screen::main().setSafeAreaInsets({47, 0, 34, 0});
    auto window = std::make_shared<ui::Window>();
    auto root = std::make_shared<ui::View>(window->bounds());
    window->addSubview(root);
    auto safeTop = addPlaced(*root);
    auto rootBottom = addPlaced(*root);
    auto safeBottom = addPlaced(*root);
    for (const auto& v : {safeTop, rootBottom, safeBottom}) {
        ui::LayoutConstraint::activate({v->leadingAnchor().constraint(root->leadingAnchor()),
                                        v->widthAnchor().constraint(10), v->heightAnchor().constraint(10)});
    }
    const auto& safe = root->safeAreaLayoutGuide();
    ui::LayoutConstraint::activate({safeTop->topAnchor().constraint(safe->topAnchor()),
                                    rootBottom->bottomAnchor().constraint(root->bottomAnchor()),
                                    safeBottom->bottomAnchor().constraint(safe->bottomAnchor())});
    // Runs the pending layout, which also resolves the safe area guide.
    harness.runUntilIdle();
    EXPECT_EQ(safeTop->frame().minY(), 47);
    EXPECT_EQ(rootBottom->frame().maxY(), 844);
    // 844 − 34 = 810, so the guide is 844 − 47 − 34 = 763 high.
    EXPECT_EQ(safeBottom->frame().maxY(), 810);
    EXPECT_EQ(safe->layoutFrame(), (cg::Rect{0, 47, 390, 763}));

    // A container puts its content's safe top below its 44-point bar.
    root->setAdditionalSafeAreaInsets({44, 0, 0, 0});
    harness.runUntilIdle();
    // 47 from the screen plus the container's 44.
    EXPECT_EQ(safeTop->frame().minY(), 91);
    // A view that ends above the bottom margin overlaps less of it.
    root->setFrame({0, 0, 390, 824});
    harness.runUntilIdle();
    // The window's bottom inset starts at 810. A root ending at 824 overlaps it by only 14, so its
    // safe bottom stays at 810.
    EXPECT_EQ(root->safeAreaInsets(), (ui::EdgeInsets{91, 0, 14, 0}));
    EXPECT_EQ(safeBottom->frame().maxY(), 810);
}

TEST_F(LayoutTest, ActivationAndConstantsOnlyMarkTheLayoutAndConflictingSetsMaySwapBetweenStatements) {
    auto root = std::make_shared<ui::View>(cg::Rect{0, 0, 390, 844});
    auto a = addPlaced(*root);
    auto b = addPlaced(*root);
    const Constraints wide{a->leadingAnchor().constraint(root->leadingAnchor()),
                           a->trailingAnchor().constraint(root->trailingAnchor())};
    const Constraints narrow{a->leadingAnchor().constraint(root->leadingAnchor(), 100), a->widthAnchor().constraint(50)};
    const auto bTop = b->topAnchor().constraint(root->topAnchor(), 10);
    // The wide pair stretches a across the whole root: 390 wide.
    ui::LayoutConstraint::activate(wide);
    ui::LayoutConstraint::activate({a->topAnchor().constraint(root->topAnchor()), a->heightAnchor().constraint(20),
                                    bTop, b->leadingAnchor().constraint(root->leadingAnchor()),
                                    b->widthAnchor().constraint(30), b->heightAnchor().constraint(30)});
    root->layoutIfNeeded();
    EXPECT_EQ(a->frame(), (cg::Rect{0, 0, 390, 20}));

    // Both sets are active for a moment; only the layout solves.
    ui::LayoutConstraint::activate(narrow);
    // The two sets disagree over a's width, but nothing is solved until layout, so the frame is
    // still the wide one.
    EXPECT_EQ(a->frame(), (cg::Rect{0, 0, 390, 20}));
    ui::LayoutConstraint::deactivate(wide);
    root->layoutIfNeeded();
    // With wide gone, only narrow holds: leading 100, width 50.
    EXPECT_EQ(a->frame(), (cg::Rect{100, 0, 50, 20}));

    // A new constant moves its own view alone.
    bTop->setConstant(200);
    // Still the old 10 until the next layout.
    EXPECT_EQ(b->frame().minY(), 10);
    root->layoutIfNeeded();
    EXPECT_EQ(b->frame(), (cg::Rect{0, 200, 30, 30}));
    // Nothing of a's changed, so its frame stays as it was.
    EXPECT_EQ(a->frame(), (cg::Rect{100, 0, 50, 20}));
}

TEST_F(LayoutTest, ARemovedSubtreeKeepsItsInnerConstraintsAndLosesThoseToTheOutside) {
    auto root = std::make_shared<ui::View>(cg::Rect{0, 0, 390, 844});
    auto bar = addPlaced(*root);
    auto inner = addPlaced(*bar);
    const Constraints outer{bar->leadingAnchor().constraint(root->leadingAnchor()),
                            bar->trailingAnchor().constraint(root->trailingAnchor()),
                            bar->bottomAnchor().constraint(root->bottomAnchor()),
                            // ties the inner view to the outside too
                            inner->centerXAnchor().constraint(root->centerXAnchor())};
    const Constraints inside{bar->heightAnchor().constraint(100), inner->topAnchor().constraint(bar->topAnchor(), 10),
                             inner->widthAnchor().constraint(40), inner->heightAnchor().constraint(20)};
    ui::LayoutConstraint::activate(outer);
    ui::LayoutConstraint::activate(inside);
    root->layoutIfNeeded();
    EXPECT_EQ(bar->frame(), (cg::Rect{0, 744, 390, 100}));
    // Centred on the root's 195 with a width of 40 gives 175, in the bar's coordinates.
    EXPECT_EQ(inner->frame(), (cg::Rect{175, 10, 40, 20}));

    // Removal deactivates every constraint that reaches outside the removed subtree, including the
    // one from inner to root, and keeps those wholly inside it.
    bar->removeFromSuperview();
    for (const auto& c : outer) EXPECT_FALSE(c->isActive());
    for (const auto& c : inside) EXPECT_TRUE(c->isActive());
    ui::LayoutConstraint::deactivate(outer);  // again: harmless

    // The bar comes back with its height, and inner with its top, width and height; only the
    // positions lost with outer need new constraints.
    root->addSubview(bar);
    ui::LayoutConstraint::activate({bar->leadingAnchor().constraint(root->leadingAnchor(), 20),
                                    bar->widthAnchor().constraint(200), bar->topAnchor().constraint(root->topAnchor()),
                                    inner->leadingAnchor().constraint(bar->leadingAnchor())});
    root->layoutIfNeeded();
    EXPECT_EQ(bar->frame(), (cg::Rect{20, 0, 200, 100}));
    // Inner keeps its size and its top of 10 from the kept constraints, now at the bar's leading
    // edge.
    EXPECT_EQ(inner->frame(), (cg::Rect{0, 10, 40, 20}));
}

TEST_F(LayoutTest, FramesSetByHandAreReadAndFollowed) {
    // A view with a frame of its own (and an autoresizing mask) inside a
    // view that constraints place; a placed view hangs below it.
    auto root = std::make_shared<ui::View>(cg::Rect{0, 0, 390, 844});
    auto panel = addPlaced(*root);
    auto manual = std::make_shared<ui::View>(cg::Rect{10, 10, 80, 40});
    // With a flexible width, the view's width grows and shrinks by as much as its superview's
    // does.
    manual->setAutoresizingMask(ui::AutoresizingMask::flexibleWidth);
    panel->addSubview(manual);
    auto below = addPlaced(*panel);
    const auto panelWidth = panel->widthAnchor().constraint(100);
    ui::LayoutConstraint::activate({panel->leadingAnchor().constraint(root->leadingAnchor()),
                                    panel->topAnchor().constraint(root->topAnchor()), panelWidth,
                                    panel->heightAnchor().constraint(200),
                                    below->topAnchor().constraint(manual->bottomAnchor(), 5),
                                    below->leadingAnchor().constraint(manual->leadingAnchor()),
                                    below->trailingAnchor().constraint(manual->trailingAnchor()),
                                    below->heightAnchor().constraint(10)});
    // The panel starts at zero size: its first frame stretches the manual view.
    root->layoutIfNeeded();
    // The panel grows from 0 to 100 wide, so the manual view's 80 becomes 180.
    EXPECT_EQ(manual->frame(), (cg::Rect{10, 10, 180, 40}));
    // Below follows the manual frame: top 10 + 40 + 5 = 55, spanning the same 10 to 190.
    EXPECT_EQ(below->frame(), (cg::Rect{10, 55, 180, 10}));

    manual->setFrame({0, 100, 50, 20});
    root->layoutIfNeeded();
    // A frame set by hand is read at the next layout: 100 + 20 + 5 = 125, and 50 wide.
    EXPECT_EQ(below->frame(), (cg::Rect{0, 125, 50, 10}));
    panelWidth->setConstant(150);
    root->layoutIfNeeded();
    // 50 more panel width adds 50 to the manual view's width.
    EXPECT_EQ(manual->frame(), (cg::Rect{0, 100, 100, 20}));
    EXPECT_EQ(below->frame(), (cg::Rect{0, 125, 100, 10}));
}

TEST_F(LayoutTest, ConstraintsPlaceATransformedViewByItsBoundsAndCentre) {
    auto root = std::make_shared<ui::View>(cg::Rect{0, 0, 390, 844});
    auto box = addPlaced(*root);
    box->setTransform(cg::AffineTransform::makeScale(2, 2));
    ui::LayoutConstraint::activate({box->leadingAnchor().constraint(root->leadingAnchor(), 100),
                                    box->topAnchor().constraint(root->topAnchor(), 50),
                                    box->widthAnchor().constraint(40), box->heightAnchor().constraint(20)});
    root->layoutIfNeeded();
    // Constraints set the untransformed bounds.
    EXPECT_EQ(box->bounds().size, (cg::Size{40, 20}));
    // The centre comes from the untransformed box: 100 + 20 and 50 + 10.
    EXPECT_EQ(box->center(), (cg::Point{120, 60}));
    EXPECT_EQ(box->frame(), (cg::Rect{80, 40, 80, 40}));  // scaled about the centre
}

TEST_F(LayoutTest, OverridesRunOnceTheirFrameIsFinalAndReadLaidOutFrames) {
    auto window = std::make_shared<ui::Window>();
    auto root = std::make_shared<ui::View>(window->bounds());
    // The root follows the window's size, so a resize reaches the constrained views below it.
    root->setAutoresizingMask(ui::AutoresizingMask::flexibleWidth | ui::AutoresizingMask::flexibleHeight);
    window->addSubview(root);
    auto outer = addPlaced<RecordingView>(*root);
    auto inner = addPlaced<RecordingView>(*outer);
    auto leaf = addPlaced(*inner);
    ui::LayoutConstraint::activate({
        outer->leadingAnchor().constraint(root->leadingAnchor(), 10),
        outer->trailingAnchor().constraint(root->trailingAnchor(), -10),
        outer->topAnchor().constraint(root->topAnchor(), 10),
        outer->bottomAnchor().constraint(root->bottomAnchor(), -10),
        inner->leadingAnchor().constraint(outer->leadingAnchor(), 5),
        inner->trailingAnchor().constraint(outer->trailingAnchor(), -5),
        inner->topAnchor().constraint(outer->topAnchor()),
        inner->heightAnchor().constraint(outer->heightAnchor(), -100),
        leaf->leadingAnchor().constraint(inner->leadingAnchor()),
        leaf->trailingAnchor().constraint(inner->trailingAnchor()),
        leaf->topAnchor().constraint(inner->topAnchor()),
        leaf->heightAnchor().constraint(inner->heightAnchor()),
    });
    harness.runUntilIdle();
    // One call, at the root less 10 on every side.
    EXPECT_EQ(outer->sizes, (std::vector<cg::Size>{{370, 824}}));
    // 5 in from each side of outer and 100 shorter: 360 × 724.
    EXPECT_EQ(inner->sizes, (std::vector<cg::Size>{{360, 724}}));
    // Outer's override already sees inner at its final frame, so the children are placed before
    // the override runs.
    EXPECT_EQ(outer->firstSubviewFrames, (std::vector<cg::Rect>{{5, 0, 360, 724}}));
    EXPECT_EQ(inner->firstSubviewFrames, (std::vector<cg::Rect>{{0, 0, 360, 724}}));

    // The window's new size reaches every level in one pass.
    window->setFrame({0, 0, 320, 600});
    harness.runUntilIdle();
    // 320 × 600, less 20 each way.
    EXPECT_EQ(outer->sizes.back(), (cg::Size{300, 580}));
    // Inner is laid out only once more, at its final size, not again for each level above it.
    EXPECT_EQ(inner->sizes, (std::vector<cg::Size>{{360, 724}, {290, 480}}));
}

TEST_F(LayoutTest, ANewLabelTextLaysTheLabelOutAgain) {
    auto window = std::make_shared<ui::Window>();
    auto label = retouchLabel(*window);
    ui::LayoutConstraint::activate({label->centerXAnchor().constraint(window->centerXAnchor()),
                                    label->topAnchor().constraint(window->topAnchor(), 100)});
    harness.runUntilIdle();
    // The width before the text change, for comparison with the doubled text.
    const double before = label->frame().width();
    label->setText("RETOUCH RETOUCH");
    // setText alone marks the layout; no constraint is touched.
    harness.runUntilIdle();
    EXPECT_GT(label->frame().width(), before * 1.8);
    EXPECT_EQ(label->bounds().size, label->intrinsicContentSize());
    // Still centred on the window's middle.
    EXPECT_NEAR(label->frame().midX(), 195, 1e-9);
    ASSERT_NE(label->layer()->contents(), nullptr);
    // The label's backing image holds three pixels per point, rounded to the nearest whole pixel.
    EXPECT_EQ(label->layer()->contents()->width(), std::size_t(label->frame().width() * 3 + 0.5));
}

TEST_F(LayoutTest, AnUnsatisfiableSetBreaksTheLatestConstraintAndReportsToStandardError) {
    // This test expects reports, so the harness records them instead of failing.
    harness.expectLayoutReports();
    auto root = std::make_shared<ui::View>(cg::Rect{0, 0, 390, 844});
    auto holder = addPlaced(*root);
    auto box = addPlaced(*holder);
    // Kept so it can be deactivated later.
    const auto leading = box->leadingAnchor().constraint(holder->leadingAnchor(), 20);
    ui::LayoutConstraint::activate({holder->leadingAnchor().constraint(root->leadingAnchor()),
                                    holder->trailingAnchor().constraint(root->trailingAnchor()),
                                    holder->topAnchor().constraint(root->topAnchor()),
                                    holder->heightAnchor().constraint(100), leading,
                                    box->trailingAnchor().constraint(holder->leadingAnchor(), 40),
                                    box->topAnchor().constraint(holder->topAnchor()),
                                    box->heightAnchor().constraint(10)});
    // Activated after the others, so it is the latest constraint: leading 20 and trailing 40 leave
    // a width of 20, and 60 cannot fit.
    const auto tooWide = box->widthAnchor().constraint(60);
    tooWide->setActive(true);
    // The report also goes to standard error; it is captured to compare with the harness's copy.
    testing::internal::CaptureStderr();
    root->layoutIfNeeded();
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(box->frame(), (cg::Rect{20, 0, 20, 10}));  // the others hold
    // Breaking leaves the constraint active; it is only left out of this solution.
    EXPECT_TRUE(tooWide->isActive());
    ASSERT_EQ(harness.layoutReports().size(), 1u);
    const std::string& report = harness.layoutReports()[0];
    EXPECT_NE(err.find(report), std::string::npos);
    EXPECT_TRUE(harness.lines().empty());  // never the program's console
    // The report names the axis, each conflicting constraint with its view's path (box as
    // ui::View/0/0, holder as ui::View/0), and the constraint broken.
    for (const char* part : {"horizontal axis", "ui::View(ui::View/0/0).width == 60.0",
                             "ui::View(ui::View/0/0).leading == ui::View(ui::View/0).leading + 20.0",
                             "ui::View(ui::View/0/0).trailing == ui::View(ui::View/0).leading + 40.0",
                             "Breaking the latest: ui::View(ui::View/0/0).width == 60.0"})
        EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;

    // Once the older conflicting constraint goes, the broken one holds again.
    root->layoutIfNeeded();
    // An unchanged conflict is not reported twice.
    EXPECT_EQ(harness.layoutReports().size(), 1u);
    leading->setActive(false);
    root->layoutIfNeeded();
    // Trailing at 40 with a width of 60 puts the leading edge at −20.
    EXPECT_EQ(box->frame(), (cg::Rect{-20, 0, 60, 10}));
}

TEST_F(LayoutTest, AnAmbiguousLayoutReportsTheViewTheAxisAndItsConstraints) {
    harness.expectLayoutReports();
    auto root = std::make_shared<ui::View>(cg::Rect{0, 0, 390, 844});
    auto box = addPlaced(*root);
    ui::LayoutConstraint::activate({box->leadingAnchor().constraint(root->leadingAnchor(), 8),
                                    box->widthAnchor().constraint(30), box->heightAnchor().constraint(30)});
    // Nothing places the box vertically, which gives one report.
    root->layoutIfNeeded();
    ASSERT_EQ(harness.layoutReports().size(), 1u);
    const std::string& report = harness.layoutReports()[0];
    for (const char* part : {"ambiguous", "ui::View(ui::View/0): its position in the vertical axis",
                             "ui::View(ui::View/0).height == 30.0"})
        EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;
    // The horizontal axis is fully determined, so the report does not mention it.
    EXPECT_EQ(report.find("horizontal"), std::string::npos) << report;
    // The determined axis is still applied.
    EXPECT_EQ(box->frame().origin.x, 8);

    box->topAnchor().constraint(root->topAnchor())->setActive(true);
    root->layoutIfNeeded();
    // Resolving the ambiguity adds no report.
    EXPECT_EQ(harness.layoutReports().size(), 1u);
}

// EXPECT_NONFATAL_FAILURE's statement cannot refer to local variables, so this test keeps its root
// in a global and resets it at the end.
std::shared_ptr<ui::View> gRoot;

TEST_F(LayoutTest, TheHarnessFailsATestWhoseLayoutReports) {
    gRoot = std::make_shared<ui::View>(cg::Rect{0, 0, 100, 100});
    // With only a width, the view's position is ambiguous on both axes, and without
    // expectLayoutReports the harness turns that report into a failure.
    addPlaced(*gRoot)->widthAnchor().constraint(10)->setActive(true);
    // Keeps the report written to standard error out of the test output.
    testing::internal::CaptureStderr();
    EXPECT_NONFATAL_FAILURE(gRoot->layoutIfNeeded(), "A layout produced a report");
    testing::internal::GetCapturedStderr();
    gRoot.reset();
}

TEST_F(LayoutTest, ActivatingAConstraintBetweenSeparateTreesStopsTheProgramNamingBoth) {
    auto root = std::make_shared<ui::View>();
    auto stray = std::make_shared<ui::Label>();
    // Neither view has a superview, so the message names each as a root.
    EXPECT_DEATH(stray->leadingAnchor().constraint(root->leadingAnchor())->setActive(true),
                 "Cannot activate a constraint between ui::Label\\(root\\) and ui::View\\(root\\)");
}

}  // namespace
