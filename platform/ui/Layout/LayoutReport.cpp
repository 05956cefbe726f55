/*
 * Writes each report to standard error, then to the observer when one is set; the observer is a
 * function-local static built on first use.
 */
#include "platform/ui/Layout/LayoutReport.h"

#include <iostream>

namespace ui {
namespace {

LayoutReport::Observer& observer() {
    static LayoutReport::Observer instance;
    return instance;
}

}  // namespace

void LayoutReport::emit(const std::string& report) {
    std::cerr << report << std::endl;
    if (const auto& o = observer()) o(report);
}

void LayoutReport::setObserver(Observer o) { observer() = std::move(o); }

}  // namespace ui
