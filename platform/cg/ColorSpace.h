#pragma once

#include <cstddef>
#include <memory>

namespace cg {

// A device colour space. The two spaces are shared objects: every request for
// device RGB yields the same object, and likewise for device grey.
class ColorSpace {
public:
    enum class Model { monochrome, rgb };

    static const std::shared_ptr<const ColorSpace>& deviceRGB();
    static const std::shared_ptr<const ColorSpace>& deviceGray();

    Model model() const { return model_; }
    std::size_t numberOfComponents() const { return model_ == Model::rgb ? 3 : 1; }

    ColorSpace(const ColorSpace&) = delete;
    ColorSpace& operator=(const ColorSpace&) = delete;

private:
    explicit ColorSpace(Model model) : model_(model) {}
    Model model_;
};

}  // namespace cg
