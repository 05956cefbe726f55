#pragma once

#include <memory>
#include <string>

namespace ui {

// The weights of the system font.
enum class FontWeight { regular, medium, semibold, bold, heavy };

// A font face at a point size. Faces come from the bundle's font files,
// Resources/Fonts/<name>.otf, registered with Qt on first use. Fonts are
// immutable and shared: a font is handed around as a shared pointer, and a
// different size is a new font.
class Font {
    struct Private {};

public:
    // The face of the bundle's font file `name` at `pointSize` points. Absent
    // when the bundle has no such file, the file is not a font, or Qt would
    // draw another face in its place: a missing face is never substituted.
    static std::shared_ptr<const Font> named(const std::string& name, double pointSize);

    // ==== System fonts ====
    // The system font is the bundled Inter face of the weight asked for:
    // Inter-Regular, -Medium, -SemiBold, -Bold and -ExtraBold (heavy).
    static std::shared_ptr<const Font> systemFont(double pointSize, FontWeight weight = FontWeight::regular);
    static std::shared_ptr<const Font> boldSystemFont(double pointSize) {
        return systemFont(pointSize, FontWeight::bold);
    }
    // ==== end of system fonts ====

    // The same face at another size.
    std::shared_ptr<const Font> withSize(double pointSize) const;

    // The name the face was asked for ("Inter-SemiBold").
    const std::string& fontName() const { return fontName_; }
    // The face's family and style as Qt knows them ("Inter", "Semi Bold").
    const std::string& familyName() const { return familyName_; }
    const std::string& styleName() const { return styleName_; }
    double pointSize() const { return pointSize_; }

    Font(Private, std::string fontName, std::string familyName, std::string styleName, double pointSize);

private:
    std::string fontName_;
    std::string familyName_;
    std::string styleName_;
    double pointSize_;
};

}  // namespace ui
