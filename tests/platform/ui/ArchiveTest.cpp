/*
 * Tests that views built from an ns::Coder archive read back the frame that ui::encode stored
 * under a key prefix, and that an archive without a frame gives the zero frame. A view type whose
 * coder constructor calls ns::initCoderNotImplemented dies with a fixed message, while its frame
 * constructor still works.
 */
#include <gtest/gtest.h>

#include "platform/ns/Coder.h"
#include "platform/testing/Harness.h"
#include "platform/ui/ArchiveGeometry.h"
#include "platform/ui/Control.h"
#include "platform/ui/Controllers/ViewController.h"
#include "platform/ui/ImageView.h"

namespace {

using ArchiveTest = qmtest::HarnessTest;

// A view that, like most of the program's, cannot be built from an archive.
class CodeOnlyView : public ui::View {
public:
    using ui::View::View;
    // The base is built from the coder first; the call after it then stops the process.
    explicit CodeOnlyView(const ns::Coder& coder) : ui::View(coder) { ns::initCoderNotImplemented(); }
};

TEST_F(ArchiveTest, ViewsBuiltFromAnArchiveKeepItsFrame) {
    ns::Coder coder;
    // The rectangle is stored as separate values under keys that start with "frame.", such as
    // "frame.width".
    ui::encode(coder, {10, 20, 30, 40}, "frame");
    EXPECT_TRUE(coder.containsValue("frame.width"));
    EXPECT_EQ(ui::View(coder).frame(), (cg::Rect{10, 20, 30, 40}));
    EXPECT_EQ(ui::Control(coder).frame(), (cg::Rect{10, 20, 30, 40}));
    EXPECT_EQ(ui::ImageView(coder).frame(), (cg::Rect{10, 20, 30, 40}));
    // An archive without a frame gives the zero frame.
    EXPECT_FALSE(ns::Coder().containsValue("frame.x"));
    EXPECT_EQ(ui::View(ns::Coder()).frame(), cg::Rect::zero());

    // A controller made from an archive does not load its view at construction, but view() still
    // gives one when asked.
    const auto controller = std::make_shared<ui::ViewController>(coder);
    EXPECT_FALSE(controller->isViewLoaded());
    EXPECT_NE(controller->view(), nullptr);
}

TEST_F(ArchiveTest, ATypeThatCannotBeBuiltFromAnArchiveStopsWithTheMessage) {
    // The threadsafe style runs the test binary again for the death test, so the child does not
    // inherit a forked copy of threads that are already running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The parentheses are escaped because the expected message is matched as a regular expression.
    EXPECT_DEATH(CodeOnlyView{ns::Coder()}, "Fatal error: init\\(coder:\\) has not been implemented");
    EXPECT_EQ(CodeOnlyView(cg::Rect{1, 2, 3, 4}).frame(), (cg::Rect{1, 2, 3, 4}));
}

}  // namespace
