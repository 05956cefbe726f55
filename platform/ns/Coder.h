#pragma once

namespace ns {

// An archive that interface objects could be decoded from. This program builds
// every view and screen in code, so nothing reads from it: it only marks the
// archive initialisers that views and screens reject.
class Coder {
public:
    Coder() = default;
};

}  // namespace ns
