/*
 * Starts the application, giving the platform a factory for its delegate object.
 */
#include <memory>

#include "Quillmoren/App/AppDelegate.h"
#include "platform/ui/Application.h"

int main(int argc, char** argv) {
    return ui::Application::main(argc, argv, [] { return std::make_shared<quillmoren::AppDelegate>(); });
}
