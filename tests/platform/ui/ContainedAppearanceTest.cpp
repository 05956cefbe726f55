// A controller inside a plain container is called as a root would be: it
// loads once, appears on its first showing, and disappears and appears again
// around every full-screen presentation over its container.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "RecordingController.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Transitions.h"
#include "platform/ui/Window.h"

namespace {

using qmtest::Log;
using qmtest::RecordingController;

TEST(ContainedAppearanceTest, AChildAppearsOnceLoadedAndAgainAfterEachOfThreeDismissals) {
    qmtest::Harness harness;
    auto log = std::make_shared<Log>();
    auto window = std::make_shared<ui::Window>();
    auto box = std::make_shared<RecordingController>("box", log);
    auto child = std::make_shared<RecordingController>("child", log);
    box->addChild(child);
    window->setRootViewController(box);
    child->view()->setFrame(box->view()->bounds());
    box->view()->addSubview(child->view());
    child->didMove(box.get());
    window->makeKeyAndVisible();
    EXPECT_EQ(*log, (Log{"child will-move box", "box viewDidLoad", "child viewDidLoad", "child did-move box",
                         "box will-appear", "child will-appear", "box layout 390x844", "child layout 390x844",
                         "box did-appear", "child did-appear"}));

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        log->clear();
        auto cover = std::make_shared<RecordingController>("cover", log);
        cover->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
        // The child asks; its container presents.
        ASSERT_TRUE(child->present(cover, true));
        EXPECT_EQ(box->presentedViewController(), cover);
        qmtest::finishTransitions(harness, *window);
        child->dismiss(true);
        qmtest::finishTransitions(harness, *window);
        const Log childCalls = [&] {
            Log calls;
            for (const auto& line : *log) {
                if (line.rfind("child ", 0) == 0) calls.push_back(line);
            }
            return calls;
        }();
        EXPECT_EQ(childCalls, (Log{"child will-disappear animated", "child did-disappear animated",
                                   "child will-appear animated", "child did-appear animated"}));
    }
    EXPECT_EQ(std::count(log->begin(), log->end(), "child viewDidLoad"), 0) << "loaded once only";
}

}  // namespace
