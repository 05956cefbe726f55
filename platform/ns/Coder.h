#pragma once

#include <map>
#include <string>

namespace ns {

// A keyed archive: the values an interface object is decoded from when it is
// built from an archive rather than in code. Values are numbers stored by
// key; a key never encoded reads as 0. Types with geometry store it through
// helpers of their own framework (ui/ArchiveGeometry.h).
class Coder {
public:
    Coder() = default;

    void encode(double value, const std::string& key) { values_[key] = value; }
    bool containsValue(const std::string& key) const { return values_.count(key) != 0; }
    double decodeDouble(const std::string& key) const {
        const auto it = values_.find(key);
        return it == values_.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> values_;
};

// Stops the program as a type that cannot be built from an archive does:
// "Fatal error: init(coder:) has not been implemented".
[[noreturn]] void initCoderNotImplemented();

}  // namespace ns
