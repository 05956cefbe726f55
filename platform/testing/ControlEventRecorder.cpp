/*
 * Gives the control-event recorder its readable event names and its default geometry. describe
 * turns an event bit set into names joined by '|'. layerFrames walks a control's layer tree and
 * collects each sublayer's bounds in the control's layer space.
 */
#include "platform/testing/ControlEventRecorder.h"

#include <cstdio>
#include <utility>

namespace qmtest {

std::string describe(ui::ControlEvents events) {
    static const std::pair<ui::ControlEvents, const char*> names[] = {
        {ui::ControlEvents::touchDown, "touchDown"},
        {ui::ControlEvents::touchDownRepeat, "touchDownRepeat"},
        {ui::ControlEvents::touchDragInside, "touchDragInside"},
        {ui::ControlEvents::touchDragOutside, "touchDragOutside"},
        {ui::ControlEvents::touchDragEnter, "touchDragEnter"},
        {ui::ControlEvents::touchDragExit, "touchDragExit"},
        {ui::ControlEvents::touchUpInside, "touchUpInside"},
        {ui::ControlEvents::touchUpOutside, "touchUpOutside"},
        {ui::ControlEvents::touchCancel, "touchCancel"},
        {ui::ControlEvents::valueChanged, "valueChanged"},
        {ui::ControlEvents::primaryActionTriggered, "primaryActionTriggered"},
        {ui::ControlEvents::menuActionTriggered, "menuActionTriggered"},
        {ui::ControlEvents::editingDidBegin, "editingDidBegin"},
        {ui::ControlEvents::editingChanged, "editingChanged"},
        {ui::ControlEvents::editingDidEnd, "editingDidEnd"},
        {ui::ControlEvents::editingDidEndOnExit, "editingDidEndOnExit"},
    };
    std::string result;
    // Starts as every bit; each named event clears its own bits, so whatever remains has no name
    // in the table.
    std::uint64_t rest = events.rawValue;
    for (const auto& [event, name] : names) {
        if (!events.contains(event)) continue;
        if (!result.empty()) result += '|';
        result += name;
        rest &= ~event.rawValue;
    }
    // An empty set gives an empty string; bits with no name come last, as one lowercase
    // hexadecimal value.
    if (rest != 0) {
        if (!result.empty()) result += '|';
        result += "0x" + [rest] {
            char buffer[24];
            std::snprintf(buffer, sizeof buffer, "%llx", static_cast<unsigned long long>(rest));
            return std::string(buffer);
        }();
    }
    return result;
}

namespace {

void collectFrames(const ca::Layer& layer, const ca::Layer& space, std::vector<cg::Rect>& frames) {
    for (const auto& sublayer : layer.sublayers()) {
        // Each sublayer's bounds are converted into the control's own layer, and a parent is added
        // before its children, depth first.
        frames.push_back(space.convertFrom(sublayer->bounds(), sublayer.get()));
        collectFrames(*sublayer, space, frames);
    }
}

}  // namespace

std::vector<cg::Rect> layerFrames(const ui::Control& control) {
    std::vector<cg::Rect> frames;
    // The control's own layer is both the root and the space, so its own frame is left out; only
    // sublayers appear.
    collectFrames(*control.layer(), *control.layer(), frames);
    return frames;
}

}  // namespace qmtest
