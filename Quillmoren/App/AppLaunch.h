#pragma once

#include <memory>

#include "platform/ui/Application.h"

namespace ui {
class Window;
}

namespace quillmoren {

// Until the screens exist, the application delegate shows one blank white
// screen in the portrait window.
class AppLaunch : public ui::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching(ui::Application& application) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations(ui::Application& application,
                                                                ui::Window* window) override;

    std::shared_ptr<ui::Window> window;
};

// Starts the application with AppLaunch as its delegate. Returns the
// process's exit status.
int runApplication(int argc, char** argv);

}  // namespace quillmoren
