#include "platform/ui/Application.h"

#include <QGuiApplication>
#include <algorithm>
#include <optional>

#include "platform/ns/MainQueue.h"
#include "platform/ns/RunLoop.h"
#include "platform/ns/WorkerQueue.h"
#include "platform/ui/QuitSignals.h"

namespace ui {

Application& Application::shared() {
    static Application application;
    return application;
}

int Application::main(int argc, char** argv,
                      const std::function<std::shared_ptr<ApplicationDelegate>()>& delegateFactory) {
    // Test programs make their own application object first.
    std::optional<QGuiApplication> ownApp;
    if (!QCoreApplication::instance()) ownApp.emplace(argc, argv);
    // From here to the end of the quit path a termination signal ends the
    // run as a closed window does; one while quitting waits for it.
    const QuitSignals quitSignals;
    auto& application = shared();
    application.active_ = false;
    application.delegate_ = delegateFactory ? delegateFactory() : nullptr;
    const auto states = QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp,
                                         [&application](Qt::ApplicationState state) {
                                             application.setActive(state == Qt::ApplicationActive);
                                         });
    if (const auto delegate = application.delegate_) delegate->applicationDidFinishLaunching(application);
    // A phone's application is active as soon as its launch is over, whether
    // or not the window system gives this one the focus.
    ns::MainQueue::shared().async([&application] { application.setActive(true); });
    const int status = ns::RunLoop::runMain();
    // Quitting, while the Qt application object still exists: the worker
    // queues take nothing more; the program's own objects go (a picker that
    // goes ends its lanes' runs); the running blocks finish (a file being
    // written is complete); then the blocks left for the main thread, which
    // will never run, go with what they hold.
    ns::WorkerQueue::closeAll();
    QObject::disconnect(states);
    application.delegate_.reset();
    ns::WorkerQueue::waitUntilAllClosed();
    ns::MainQueue::shared().removeAll();
    application.active_ = false;
    return status;
}

InterfaceOrientationMask Application::supportedInterfaceOrientations(Window* window) {
    if (const auto delegate = delegate_) return delegate->supportedInterfaceOrientations(*this, window);
    return InterfaceOrientationMask::allButUpsideDown;
}

void Application::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    if (!active) return;
    if (const auto delegate = delegate_) delegate->applicationDidBecomeActive(*this);
}

void Application::windowBecameKey(Window* window) {
    windowWentAway(window);
    windows_.push_back(window);
}

void Application::windowWentAway(Window* window) { std::erase(windows_, window); }

}  // namespace ui
