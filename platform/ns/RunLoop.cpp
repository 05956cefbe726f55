#include "platform/ns/RunLoop.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/ns/MainQueue.h"

namespace ns {
namespace {

// Runs due main-queue blocks from Qt's event loop and keeps one timer set for
// the next deadline. Wake-ups from other threads arrive as posted events, one
// at a time: a wake while one is on its way adds nothing, the pump it brings
// running every block added before it starts. The event carries nothing and
// is never read here: what the blocks need crosses threads through the main
// queue's own lock, which ThreadSanitizer sees (it does not see Qt's).
class MainQueuePump : public QObject {
public:
    MainQueuePump() {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { pump(); });
    }
    void wake() {
        if (woken_.exchange(true)) return;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }

protected:
    void customEvent(QEvent*) override { pump(); }

private:
    void pump() {
        woken_.store(false);
        MainQueue::shared().runDue();
        if (auto next = MainQueue::shared().nextDeadline()) {
            const double wait = std::max(0.0, *next - Clock::now());
            timer_.start(static_cast<int>(std::ceil(wait * 1000.0)));
        }
    }

    QTimer timer_;
    std::atomic<bool> woken_{false};  // a queued pump is on its way
};

}  // namespace

int RunLoop::runMain() {
    MainQueuePump pump;
    MainQueue::shared().setWakeHandler([&pump] { pump.wake(); });
    pump.wake();
    const int status = QCoreApplication::exec();
    // From here no thread wakes the pump (this waits for a wake under way),
    // and the wakes it queued go with it.
    MainQueue::shared().setWakeHandler({});
    return status;
}

void RunLoop::stopMain() { QCoreApplication::quit(); }

}  // namespace ns
