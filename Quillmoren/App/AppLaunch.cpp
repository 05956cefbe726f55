#include "Quillmoren/App/AppLaunch.h"

#include "Quillmoren/App/ViewController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace quillmoren {

bool AppLaunch::applicationDidFinishLaunching(ui::Application&) {
    window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    auto blank = std::make_shared<ViewController>();
    blank->view()->setBackgroundColor(ui::Color::white());
    window->setRootViewController(blank);
    window->makeKeyAndVisible();
    return true;
}

ui::InterfaceOrientationMask AppLaunch::supportedInterfaceOrientations(ui::Application&, ui::Window*) {
    return ui::InterfaceOrientationMask::portrait;
}

int runApplication(int argc, char** argv) {
    // The application calls this factory to make its delegate, so AppLaunch is the delegate of
    // every run started here.
    return ui::Application::main(argc, argv, [] { return std::make_shared<AppLaunch>(); });
}

}  // namespace quillmoren
