#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <QImage>

#include "platform/testing/Harness.h"
#include "platform/testing/TouchInjector.h"
#include "platform/ui/Event.h"
#include "platform/ui/Screen.h"

namespace {

using WindowTest = qmtest::HarnessTest;

// Logs every delivery: phase, how many touches, and the first one's location
// in this view.
class Pad : public ui::View {
public:
    using ui::View::View;
    std::vector<std::string> log;
    void touchesBegan(const ui::TouchSet& t, const ui::Event* e) override { record("began", t, e); }
    void touchesMoved(const ui::TouchSet& t, const ui::Event* e) override { record("moved", t, e); }
    void touchesEnded(const ui::TouchSet& t, const ui::Event* e) override { record("ended", t, e); }
    void touchesCancelled(const ui::TouchSet& t, const ui::Event* e) override { record("cancelled", t, e); }

private:
    void record(const std::string& phase, const ui::TouchSet& touches, const ui::Event* event) {
        const cg::Point p = touches.front()->location(this);
        log.push_back(phase + " " + std::to_string(touches.size()) + "/" + std::to_string(event->allTouches().size()) +
                      " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    }
};

TEST_F(WindowTest, IsAsLargeAsTheScreen) {
    ui::Window window;
    EXPECT_EQ(window.bounds(), (cg::Rect{0, 0, 390, 844}));
    EXPECT_EQ(ui::Screen::main().scale(), 3.0);
    EXPECT_EQ(window.snapshot().size(), QSize(1170, 2532));
}

TEST_F(WindowTest, DeliversTouchesToTheViewTheyBeganInWithLocationsInAnyView) {
    auto window = std::make_shared<ui::Window>();
    auto pad = std::make_shared<Pad>(cg::Rect{100, 200, 100, 100});
    window->addSubview(pad);
    qmtest::TouchInjector fingers(*window);
    fingers.down({110, 220});
    fingers.move({500, 900});  // far outside: still the pad's
    fingers.up();
    EXPECT_EQ(pad->log, (std::vector<std::string>{"began 1/1 10,20", "moved 1/1 400,700", "ended 1/1 400,700"}));

    fingers.down({10, 10});  // on no view that takes it: the window's own
    fingers.up();
    EXPECT_EQ(pad->log.size(), 3u);
}

TEST_F(WindowTest, AViewTakesASecondTouchOnlyWithMultipleTouchesOn) {
    auto window = std::make_shared<ui::Window>();
    auto pad = std::make_shared<Pad>(cg::Rect{0, 0, 390, 844});
    window->addSubview(pad);
    qmtest::TouchInjector fingers(*window);
    fingers.down({10, 10}, 1);
    fingers.down({20, 20}, 2);
    fingers.up(2);
    fingers.up(1);
    EXPECT_EQ(pad->log, (std::vector<std::string>{"began 1/1 10,10", "ended 1/1 10,10"}));

    pad->log.clear();
    pad->setMultipleTouchEnabled(true);
    fingers.down({10, 10}, 1);
    fingers.down({20, 20}, 2);
    fingers.move({30, 30}, 2);
    window->cancelAllTouches();
    EXPECT_EQ(pad->log, (std::vector<std::string>{"began 1/1 10,10", "began 1/2 20,20", "moved 1/2 30,30",
                                                  "cancelled 2/2 10,10"}));
    EXPECT_TRUE(window->activeTouches().empty());
}

}  // namespace
