#pragma once

#include <memory>

#include "Quillmoren/Editor/TitledToolbar.h"
#include "platform/ns/SharedSelf.h"

namespace quillmoren {

// A bar of a tool group that the editor never opens: the top row of Cancel,
// the title and Apply, and nothing else. Cancel and Apply send the bar's
// delegate, when one is set, the operation `Bar` names for each, with the
// bar. `Bar` gives `title`, `cancelOperation` and `applyOperation`.
template <class Bar, class Delegate>
class PlaceholderToolbar : public TitledToolbar {
public:
    std::weak_ptr<Delegate> delegate;

    void didTapCancelButton() override { send(Bar::cancelOperation); }
    void didTapApplyButton() override { send(Bar::applyOperation); }

protected:
    explicit PlaceholderToolbar(const cg::Rect& frame) : TitledToolbar(frame, Bar::title) {}
    // Stops the program.
    explicit PlaceholderToolbar(const ns::Coder& coder) : TitledToolbar(coder) {}

private:
    using Operation = void (Delegate::*)(const std::shared_ptr<Bar>&);
    void send(Operation operation) {
        if (const auto receiver = delegate.lock()) ((*receiver).*operation)(ns::sharedSelf<Bar>(this));
    }
};

}  // namespace quillmoren
