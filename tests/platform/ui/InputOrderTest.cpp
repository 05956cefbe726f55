#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWindow>
#include <memory>
#include <string>
#include <vector>

#include "platform/ns/MainQueue.h"
#include "platform/testing/Harness.h"
#include "platform/ui/Window.h"

namespace {

using Log = std::vector<std::string>;

class LoggingTouchView : public ui::View {
public:
    explicit LoggingTouchView(std::shared_ptr<Log> log) : View(cg::Rect(0, 0, 390, 844)), log_(std::move(log)) {}
    void touchesBegan(const ui::TouchSet&, const ui::Event*) override { log_->push_back("touch began"); }
    void touchesEnded(const ui::TouchSet&, const ui::Event*) override { log_->push_back("touch ended"); }

private:
    std::shared_ptr<Log> log_;
};

void sendMouse(QWindow& window, QEvent::Type type, QPointF at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, at, window.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &event);
}

// A block queued for the main queue (a notification posted by one tap) runs
// before the window handles the next input event, even when the window
// system hands that event over first.
TEST(InputOrderTest, DueMainQueueBlocksRunBeforeTheNextInputEventIsHandled) {
    qmtest::Harness harness;
    auto log = std::make_shared<Log>();
    auto window = std::make_shared<ui::Window>();
    window->addSubview(std::make_shared<LoggingTouchView>(log));
    window->makeKeyAndVisible();
    harness.runUntilIdle();

    ns::MainQueue::shared().async([log] { log->push_back("block"); });
    sendMouse(*window->nativeWindow(), QEvent::MouseButtonPress, {100, 100});
    ns::MainQueue::shared().asyncAfter(harness.now() + 1, [log] { log->push_back("later block"); });
    sendMouse(*window->nativeWindow(), QEvent::MouseButtonRelease, {100, 100});
    EXPECT_EQ(*log, (Log{"block", "touch began", "touch ended"}));  // a block not yet due waits
    harness.advance(1);
    EXPECT_EQ(log->back(), "later block");
}

}  // namespace
