#include "platform/ui/QuitSignals.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <thread>

#include "platform/ns/RunLoop.h"

namespace ui {
namespace {

constexpr int quitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// What the handler reads: the eventfd to write to (-1 while none) and how
// many handlers are between reading it and writing, so that it is closed
// only once none can still write to it.
std::atomic<int> wakeFd{-1};
std::atomic<int> handlersRunning{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free atomics");

void wakeMainThread(int) {
    const int savedErrno = errno;
    handlersRunning.fetch_add(1);
    if (const int fd = wakeFd.load(); fd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(fd, &one, sizeof one);
    }
    handlersRunning.fetch_sub(1);
    errno = savedErrno;
}

bool isIgnored(const struct sigaction& action) {
    return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN;
}

}  // namespace

QuitSignals::QuitSignals() : wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (wakeFd_ < 0) return;  // the signals keep their actions
    notifier_ = std::make_unique<QSocketNotifier>(wakeFd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [fd = wakeFd_] {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto read = ::read(fd, &count, sizeof count);
        ns::RunLoop::stopMain();
    });
    wakeFd.store(wakeFd_);

    struct sigaction action {};
    action.sa_handler = wakeMainThread;
    sigemptyset(&action.sa_mask);
    // The other threads' system calls go on rather than fail with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : quitSignals) {
        Caught caught{signal, {}};
        if (::sigaction(signal, nullptr, &caught.previous) != 0 || isIgnored(caught.previous)) continue;
        if (::sigaction(signal, &action, nullptr) == 0) caught_.push_back(caught);
    }
}

QuitSignals::~QuitSignals() {
    for (const Caught& caught : caught_) ::sigaction(caught.signal, &caught.previous, nullptr);
    wakeFd.store(-1);
    // A handler another thread entered before the actions came back may be
    // writing still: a moment at most.
    while (handlersRunning.load() != 0) std::this_thread::yield();
    notifier_.reset();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

}  // namespace ui
