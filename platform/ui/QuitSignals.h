#pragma once

#include <signal.h>

#include <memory>
#include <vector>

class QSocketNotifier;

namespace ui {

// While it lives, SIGTERM, SIGINT and SIGHUP stop the main run loop as the
// last window's close does, instead of ending the process wherever its
// threads stand: the program's quit path then runs and lets what they are
// writing finish. The handler only wakes the main thread through an eventfd
// (all it may safely do); the main thread stops the loop. A signal the
// process started out ignoring (nohup's SIGHUP, a background job's SIGINT)
// stays ignored. Signals that come while the program quits change nothing:
// it goes on quitting. When this goes, the signals' earlier actions return.
// One at a time, made on the main thread once the Qt application object
// exists.
class QuitSignals {
public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    struct Caught {
        int signal;
        struct sigaction previous;
    };

    int wakeFd_ = -1;
    std::vector<Caught> caught_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace ui
