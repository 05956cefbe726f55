#include "platform/ui/Application.h"

#include <QGuiApplication>
#include <algorithm>

#include "platform/ns/RunLoop.h"

namespace ui {

Application& Application::shared() {
    static Application application;
    return application;
}

int Application::main(int argc, char** argv, const std::function<void()>& didFinishLaunching) {
    QGuiApplication app(argc, argv);
    if (didFinishLaunching) didFinishLaunching();
    return ns::RunLoop::runMain();
}

void Application::windowBecameKey(Window* window) {
    windowWentAway(window);
    windows_.push_back(window);
}

void Application::windowWentAway(Window* window) { std::erase(windows_, window); }

}  // namespace ui
