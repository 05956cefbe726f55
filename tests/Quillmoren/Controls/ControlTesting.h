#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "Quillmoren/Controls/LimitControl.h"
#include "Quillmoren/Controls/LimitControlDataSource.h"
#include "platform/testing/ControlEventRecorder.h"
#include "platform/testing/GeometryChecks.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TouchInjector.h"
#include "platform/ui/Window.h"

namespace qmtest {

using namespace quillmoren;

// Stands in for the canvas: a view whose photo lies at `photoFrame` (its
// whole bounds until a test sets one).
class CanvasStub : public ui::View, public LimitControlDataSource {
public:
    std::optional<cg::Rect> photoFrame;

    cg::Rect limitFrame() override { return photoFrame.value_or(bounds()); }
    cg::Rect bounds() const override { return ui::View::bounds(); }
};

inline constexpr cg::Rect canvasFrame{0, 0, 400, 600};

// The events the controls send themselves (the automatic touch events of
// every control are left out).
inline constexpr ui::ControlEvents ownEvents =
    ui::ControlEvents::editingDidBegin | ui::ControlEvents::valueChanged | ui::ControlEvents::editingDidEnd;

// A window holding a 400 × 600 canvas at its origin, so window, canvas and
// control coordinates agree; fingers go through the window's hit testing.
class ControlTest : public qmtest::HarnessTest {
protected:
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(canvasFrame);
    std::shared_ptr<CanvasStub> canvas = std::make_shared<CanvasStub>();
    qmtest::TouchInjector finger{*window};

    ControlTest() { window->addSubview(canvas); }

public:
    // Adds a control the way the canvas does (zero frame, then the canvas's
    // size reaches it through its autoresizing mask) and lays it out.
    template <class Control>
    std::shared_ptr<Control> place(std::optional<cg::Rect> photo = std::nullopt) {
        auto control = std::make_shared<Control>();
        control->dataSource = canvas;
        canvas->setFrame(cg::Rect::zero());
        canvas->addSubview(control);
        canvas->photoFrame = photo;
        canvas->setFrame(canvasFrame);
        control->layoutIfNeeded();
        return control;
    }

    // Moves the canvas to a new size and lays the control out again.
    void resizeCanvas(ui::View& control, cg::Size size) {
        canvas->setFrame({0, 0, size.width, size.height});
        control.layoutIfNeeded();
    }
};

// Whether an implicit animation runs on the layer itself.
inline bool animating(const ca::Layer& layer) {
    return layer.hasRunningAnimations();
}

inline cg::Point centreOf(const cg::Rect& rect) {
    return {rect.midX(), rect.midY()};
}

}  // namespace qmtest
