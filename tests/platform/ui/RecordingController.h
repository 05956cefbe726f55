#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Controllers/ViewController.h"

namespace qmtest {

using Log = std::vector<std::string>;

// A root view that writes each layout pass, with its size, to the log.
class LoggingView : public ui::View {
public:
    LoggingView(std::string name, std::shared_ptr<Log> log) : name_(std::move(name)), log_(std::move(log)) {}
    void layoutSubviews() override {
        const cg::Size size = bounds().size;
        log_->push_back(name_ + " layout " + std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
    }

private:
    std::string name_;
    std::shared_ptr<Log> log_;
};

// A controller that writes its loading, appearance and containment calls to
// a log shared with others: "A will-appear", "A did-disappear animated",
// "A will-move B", "A did-move none"...
class RecordingController : public ui::ViewController {
public:
    RecordingController(std::string name, std::shared_ptr<Log> log) : name_(std::move(name)), log_(std::move(log)) {}

    void loadView() override { setView(std::make_shared<LoggingView>(name_, log_)); }
    void viewDidLoad() override { write("viewDidLoad"); }
    void viewWillAppear(bool animated) override { write("will-appear", animated); }
    void viewDidAppear(bool animated) override { write("did-appear", animated); }
    void viewWillDisappear(bool animated) override { write("will-disappear", animated); }
    void viewDidDisappear(bool animated) override { write("did-disappear", animated); }
    void willMove(ui::ViewController* parent) override { write("will-move " + nameOf(parent)); }
    void didMove(ui::ViewController* parent) override { write("did-move " + nameOf(parent)); }

    const std::string& name() const { return name_; }

private:
    void write(const std::string& what, bool animated = false) {
        log_->push_back(name_ + " " + what + (animated ? " animated" : ""));
    }
    static std::string nameOf(ui::ViewController* controller) {
        const auto* recording = dynamic_cast<RecordingController*>(controller);
        return recording ? recording->name_ : controller ? "?" : "none";
    }

    std::string name_;
    std::shared_ptr<Log> log_;
};

}  // namespace qmtest
