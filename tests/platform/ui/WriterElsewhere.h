// A writer in another process, optionally in a pid namespace of its own (as
// a sandboxed copy of the program runs), that the test can stop part way
// through its write and kill.
#pragma once

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

namespace qmtest {

class WriterElsewhere {
public:
    enum class Namespace { same, own };

    // Runs `write` in a new process (the first of a new pid namespace with
    // `own`). With `stopPartWay`, a file size limit of 64 KiB stops its write
    // there and it waits, alive, until killed; the constructor returns once
    // it waits. started() is false when the namespace could not be made.
    WriterElsewhere(Namespace place, bool stopPartWay, const std::function<int()>& write) {
        int pipe[2];
        if (::pipe(pipe) != 0) return;
        reached_ = pipe[0];
        waitable_ = ::fork();
        if (waitable_ == 0) {
            ::close(pipe[0]);
            pid_t writer = ::getpid();
            if (place == Namespace::own) {
                if (::unshare(CLONE_NEWPID) != 0) report(pipe[1], 0), ::_exit(0);
                writer = ::fork();
                if (writer != 0) {
                    report(pipe[1], writer);
                    int status = 0;
                    ::waitpid(writer, &status, 0);
                    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
                }
            } else {
                report(pipe[1], writer);
            }
            if (stopPartWay) {
                stopSignal() = pipe[1];
                const rlimit noCore{0, 0}, small{64 * 1024, 64 * 1024};
                ::setrlimit(RLIMIT_CORE, &noCore);
                ::setrlimit(RLIMIT_FSIZE, &small);
                std::signal(SIGXFSZ, [](int) {
                    const char stopped = 's';
                    [[maybe_unused]] auto told = ::write(stopSignal(), &stopped, 1);
                    for (;;) ::pause();
                });
            }
            ::_exit(write());
        }
        ::close(pipe[1]);
        if (::read(reached_, &writer_, sizeof writer_) != sizeof writer_) writer_ = 0;
        char stopped = 0;
        if (writer_ > 0 && stopPartWay && ::read(reached_, &stopped, 1) != 1) writer_ = 0;
    }

    ~WriterElsewhere() {
        kill();
        if (reached_ >= 0) ::close(reached_);
    }
    WriterElsewhere(const WriterElsewhere&) = delete;
    WriterElsewhere& operator=(const WriterElsewhere&) = delete;

    bool started() const { return writer_ > 0; }

    // Waits until the writer ends; its exit code (128 and the signal when a
    // signal ended it).
    int wait() {
        if (waitable_ <= 0) return -1;
        int status = 0;
        ::waitpid(waitable_, &status, 0);
        waitable_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // Kills the writer with SIGKILL and waits until it is gone.
    int kill() {
        if (writer_ > 0 && waitable_ > 0) ::kill(writer_, SIGKILL);
        return wait();
    }

private:
    static int& stopSignal() {
        static int fd = -1;
        return fd;
    }
    static void report(int fd, pid_t writer) { [[maybe_unused]] auto told = ::write(fd, &writer, sizeof writer); }

    int reached_ = -1;
    pid_t waitable_ = 0;
    pid_t writer_ = 0;
};

}  // namespace qmtest
