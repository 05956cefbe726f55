/*
 * Passes the coder to the base, then calls the not-implemented hook.
 */
#include "Quillmoren/Screens/ViewController.h"

namespace quillmoren {

ViewController::ViewController(const ns::Coder& coder) : ui::ViewController(coder) {
    ns::initCoderNotImplemented();
}

}  // namespace quillmoren
