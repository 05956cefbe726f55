#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/View.h"

namespace ns {
class Coder;
}

namespace ui {

// The orientations an interface may take, as a bit mask.
enum class InterfaceOrientationMask : unsigned {
    portrait = 1u << 1,
    portraitUpsideDown = 1u << 2,
    landscapeRight = 1u << 3,
    landscapeLeft = 1u << 4,
    landscape = landscapeLeft | landscapeRight,
    all = portrait | portraitUpsideDown | landscape,
    allButUpsideDown = portrait | landscape,
};

// A screen's controller: owns its root view, which it makes on first use.
class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    ViewController() = default;
    // A controller decoded from an archive: built as the plain one is (it
    // keeps nothing the archive would hold).
    explicit ViewController(const ns::Coder& coder);
    virtual ~ViewController() = default;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The root view. The first call loads it: loadView() makes it, then
    // viewDidLoad() runs, once in the controller's life.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    // Sets the root view without loading (what a loadView override calls).
    void setView(std::shared_ptr<View> view) { view_ = std::move(view); }

    // Makes the root view; the default is a plain view. Overrides set it with setView().
    virtual void loadView();
    // Runs once, right after the root view is loaded.
    virtual void viewDidLoad() {}

    // The orientations this screen allows; a phone's default is all but upside down.
    virtual InterfaceOrientationMask supportedInterfaceOrientations() const {
        return InterfaceOrientationMask::allButUpsideDown;
    }

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }

private:
    std::shared_ptr<View> view_;
    std::optional<std::string> title_;
};

}  // namespace ui
