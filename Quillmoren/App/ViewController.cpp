/*
 * Makes building a screen from a coder stop the program with a fatal error.
 */
#include "Quillmoren/App/ViewController.h"

#include "platform/ns/FatalError.h"

namespace quillmoren {

ViewController::ViewController(const ns::Coder&) { ns::fatalError("init(coder:) has not been implemented"); }

}  // namespace quillmoren
