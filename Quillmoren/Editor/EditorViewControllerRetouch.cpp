// The retouch session: the erase toggle.
#include "Quillmoren/Editor/EditorViewController.h"
#include "platform/ns/Console.h"
#include "platform/ui/Button.h"

namespace quillmoren {

void EditorViewController::didTapEraseButton(ui::Control& sender) {
    toggleEraseMode(static_cast<ui::Button&>(sender));
}

void EditorViewController::toggleEraseMode(ui::Button& sender) {
    sender.setSelected(!sender.isSelected());
    ns::print(sender.isSelected() ? "Erase mode activated" : "Erase mode deactivated");
    updateEraseButtonBorder();
}

}  // namespace quillmoren
