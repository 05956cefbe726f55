#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

namespace ca {
class DisplayLink;
class Layer;
class ShapeLayer;
}  // namespace ca

namespace ui {

// A spinner that shows that work is under way: eight spokes around the
// centre, fading from the leading one, that turn one step (an eighth of a
// turn) every eighth of a second on the one clock while it is started.
// Medium style: 20 × 20 points, drawn about the centre of the bounds. It
// takes no part in touches beyond those of a plain view.
class ActivityIndicatorView : public View {
public:
    enum class Style { medium };
    static constexpr double mediumSide = 20;
    static constexpr int spokeCount = 8;
    // Seconds per full turn.
    static constexpr double period = 1.0;

    explicit ActivityIndicatorView(Style style = Style::medium);
    ~ActivityIndicatorView() override;

    Style style() const { return style_; }

    // The spokes' colour; grey unless set.
    Color color() const { return color_; }
    void setColor(Color color);

    // Starts turning (again from the first step); a second start changes nothing.
    void startAnimating();
    // Stops turning, the spokes left where they stand.
    void stopAnimating();
    bool isAnimating() const { return static_cast<bool>(link_); }

    // Hidden whenever it is stopped (on unless turned off).
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    // The step the spokes stand at, 0 to spokeCount - 1.
    int step() const { return step_; }

    cg::Size intrinsicContentSize() const override { return {mediumSide, mediumSide}; }
    void layoutSubviews() override;

private:
    void tick();
    void showStep(int step);

    Style style_;
    Color color_ = Color::systemGray();
    bool hidesWhenStopped_ = true;
    std::shared_ptr<ca::Layer> spokesLayer_;
    std::vector<std::shared_ptr<ca::ShapeLayer>> spokes_;
    std::shared_ptr<ca::DisplayLink> link_;
    double startTime_ = 0;
    int step_ = 0;
};

}  // namespace ui
