#pragma once

namespace quillmoren {

// Starts the application: the Qt application object, the portrait window and
// the main run loop. Returns the process's exit status.
int runApplication(int argc, char** argv);

}  // namespace quillmoren
