#pragma once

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

constexpr InterfaceOrientationMask operator&(InterfaceOrientationMask a, InterfaceOrientationMask b) {
    return InterfaceOrientationMask(unsigned(a) & unsigned(b));
}

}  // namespace ui
