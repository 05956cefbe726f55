#include "platform/ns/RunLoop.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "platform/ns/MainQueue.h"

namespace ns {
namespace {

// Runs due main-queue blocks from Qt's event loop and keeps one timer set for
// the next deadline. Wake-ups from other threads arrive as queued calls.
class MainQueuePump : public QObject {
public:
    MainQueuePump() {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { pump(); });
    }
    void wake() {
        QMetaObject::invokeMethod(this, [this] { pump(); }, Qt::QueuedConnection);
    }
    void pump() {
        MainQueue::shared().runDue();
        if (auto next = MainQueue::shared().nextDeadline()) {
            const double wait = std::max(0.0, *next - Clock::now());
            timer_.start(static_cast<int>(std::ceil(wait * 1000.0)));
        }
    }

private:
    QTimer timer_;
};

}  // namespace

int RunLoop::runMain() {
    MainQueuePump pump;
    MainQueue::shared().setWakeHandler([&pump] { pump.wake(); });
    pump.wake();
    const int status = QCoreApplication::exec();
    MainQueue::shared().setWakeHandler({});
    return status;
}

void RunLoop::stopMain() { QCoreApplication::quit(); }

}  // namespace ns
