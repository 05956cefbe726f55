#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

namespace ui {

class Font;

// Left to right only: natural is left.
enum class TextAlignment { natural, left, center, right };

// A view that shows a text in one font and colour. Labels take no touches.
//
// One line by default, cut at the end with an ellipsis when the label is
// narrower than its text (line breaks then show as spaces). More lines (or 0
// for no limit) honour explicit line breaks and wrap at the label's width;
// the last line allowed ends with an ellipsis when the text goes on. The text
// is vertically centred in the label.
//
// Its intrinsic content size is the text measured by Qt's text layout in the
// font (advances with kerning; each line the font's ascent + descent +
// leading; one line per explicit line break when lines are allowed), each
// side rounded up to whole device pixels at the main screen's scale. Empty
// text measures 0 × 0. A font of size s is s points per em.
class Label : public View {
public:
    Label();
    explicit Label(const cg::Rect& frame);
    ~Label() override;

    const std::string& text() const { return text_; }
    void setText(std::string text);
    // Unless set, the system font at 17 points.
    const std::shared_ptr<const Font>& font() const { return font_; }
    // Null goes back to the default.
    void setFont(std::shared_ptr<const Font> font);
    // Absent draws black.
    std::optional<Color> textColor() const { return textColor_; }
    void setTextColor(std::optional<Color> color);
    TextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(TextAlignment alignment);
    // 1 unless set; 0 means no limit. Negative counts are taken as 0.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);

    cg::Size intrinsicContentSize() const override;
    // ---- Size for a width ----
    // The size the text takes when it wraps at `width` (within the label's
    // number of lines), each side rounded up to whole device pixels.
    cg::Size sizeThatFits(double width) const;
    // ---- end of size for a width ----
    // Draws the text into the layer's contents at the screen's scale when it
    // or the size changed. Subclasses that override it call this one.
    void layoutSubviews() override;

private:
    void contentChanged(bool measureAgain);
    void render();

    std::string text_;
    std::shared_ptr<const Font> font_;
    std::optional<Color> textColor_;
    TextAlignment textAlignment_ = TextAlignment::natural;
    int numberOfLines_ = 1;
    mutable std::optional<cg::Size> measured_;
    mutable double measuredScale_ = 0;
    bool needsRender_ = true;
    cg::Size renderedSize_;
    double renderedScale_ = 0;
};

}  // namespace ui
