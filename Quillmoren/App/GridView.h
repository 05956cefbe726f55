#pragma once

#include <array>
#include <memory>
#include <optional>

#include "platform/ca/Layer.h"
#include "platform/ca/ShapeLayer.h"
#include "platform/cg/Geometry.h"
#include "platform/ns/Coder.h"
#include "platform/ui/View.h"

namespace quillmoren {

// What the crop grid asks of the view it lies on: the rectangle, in that
// view's coordinates, it must stay within.
class GridViewViewDataSource {
public:
    virtual ~GridViewViewDataSource() = default;
    virtual cg::Rect imageFrame() = 0;
};

// How the grid reacts to drags: not at all, by eight handles resizing freely
// (touches inside the rectangle pass through to the photo), or by its four
// corners at the rectangle's ratio (drags from inside move it).
enum class DragginMode { none, freeForm, aspectForm };

// The crop rectangle: its frame, in the superview's coordinates, is the
// rectangle. It shades everything of its superview outside itself, draws a
// border, thirds lines and handle bars just outside the border, and resizes
// or moves itself under a finger. Drawn with layers only.
class GridView : public ui::View {
public:
    // The touch zones, in the order in which hit testing tries them.
    enum class Zone {
        cornerTopLeft,
        cornerTopRight,
        cornerBottomLeft,
        cornerBottomRight,
        middleTop,
        middleBottom,
        middleLeft,
        middleRight,
    };
    static constexpr std::array<Zone, 8> allZones{
        Zone::cornerTopLeft, Zone::cornerTopRight, Zone::cornerBottomLeft, Zone::cornerBottomRight,
        Zone::middleTop,     Zone::middleBottom,   Zone::middleLeft,       Zone::middleRight,
    };

    explicit GridView(const cg::Rect& frame = {});
    // The grid is built in code only: this stops the program.
    explicit GridView(const ns::Coder& coder);

    std::weak_ptr<GridViewViewDataSource> dataSource;
    DragginMode draggingMode = DragginMode::freeForm;

    // The shade: the superview's bounds less the rectangle, black at 0.4.
    const std::shared_ptr<ca::ShapeLayer> dimLayer = std::make_shared<ca::ShapeLayer>();
    // The thirds lines.
    const std::shared_ptr<ca::Layer> horizontalLineLayerTop = std::make_shared<ca::Layer>();
    const std::shared_ptr<ca::Layer> horizontalLineLayerBottom = std::make_shared<ca::Layer>();
    const std::shared_ptr<ca::Layer> verticalLineLayerLeft = std::make_shared<ca::Layer>();
    const std::shared_ptr<ca::Layer> verticalLineLayerRight = std::make_shared<ca::Layer>();
    // The upright handle bars on the left and right sides.
    const std::shared_ptr<ca::Layer> horizontalEdgeLayerLeftTop = std::make_shared<ca::Layer>();
    const std::shared_ptr<ca::Layer> horizontalEdgeLayerLeftMiddle = std::make_shared<ca::Layer>();
    const std::shared_ptr<ca::Layer> horizontalEdgeLayerLeftBottom = std::make_shared<ca::Layer>();
    const std::shared_ptr<ca::Layer> horizontalEdgeLayerRightTop = std::make_shared<ca::Layer>();
    const std::shared_ptr<ca::Layer> horizontalEdgeLayerRightMiddle = std::make_shared<ca::Layer>();
    const std::shared_ptr<ca::Layer> horizontalEdgeLayerRightBottom = std::make_shared<ca::Layer>();
    // The flat handle bars on the top and bottom sides.
    const std::shared_ptr<ca::Layer> verticalEdgeLayerTopLeft = std::make_shared<ca::Layer>();
    const std::shared_ptr<ca::Layer> verticalEdgeLayerTopMiddle = std::make_shared<ca::Layer>();
    const std::shared_ptr<ca::Layer> verticalEdgeLayerTopRight = std::make_shared<ca::Layer>();
    const std::shared_ptr<ca::Layer> verticalEdgeLayerBottomLeft = std::make_shared<ca::Layer>();
    const std::shared_ptr<ca::Layer> verticalEdgeLayerBottomMiddle = std::make_shared<ca::Layer>();
    const std::shared_ptr<ca::Layer> verticalEdgeLayerBottomRight = std::make_shared<ca::Layer>();
    // The border, on top of everything.
    const std::shared_ptr<ca::Layer> borderLayer = std::make_shared<ca::Layer>();

    const double lineLayerSize = 1;
    const cg::Size horizontalEdgeLayerSize{2, 25};
    const cg::Size verticalEdgeLayerSize{25, 2};
    // Half the side of a zone's touch square.
    const double touchSize = 25;

    // The touch going on: where it began (superview coordinates), the frame
    // then, and the zone it began in (none inside the rectangle, or when no
    // touch is going on).
    cg::Point initialLocation;
    cg::Rect initialFrame;
    std::optional<Zone> initialZone;

    // The zone's touch square, a square of side 2 × touchSize centred on its
    // handle point, in the grid's coordinates, or in its superview's when
    // `inSuperview` and there is one.
    virtual cg::Rect touchArea(Zone zone, bool inSuperview) const;
    // The first zone, in declaration order, whose square (superview
    // coordinates) holds `point` (superview coordinates).
    virtual std::optional<Zone> zone(cg::Point point) const;

    // The frame operations. Each starts from initialFrame, so a drag is the
    // sum of its movement since the touch began, and ends with the frame set
    // and a layout requested. A result that is null or not finite leaves the
    // frame as it was: the rectangle never becomes undefined.
    //
    // Moves the dragged side(s) by the translation, then keeps the result
    // (standardised: a side dragged past the opposite one flips over it)
    // within the data source's imageFrame. There is no minimum size.
    virtual void resizeFreeForm(Zone zone, cg::Point translation);
    // Resizes from a corner by the vertical translation alone, the opposite
    // corner fixed and the ratio held, clamped to the imageFrame (the grid's
    // own bounds without a data source), horizontally first. A middle zone
    // leaves the frame at initialFrame.
    virtual void resizeAspectForm(Zone zone, double translationY);
    // Shifts the rectangle, kept within the imageFrame; the minimum bound
    // wins when the rectangle is larger.
    virtual void moveFrame(cg::Point translation);

    void layoutSubviews() override;
    void didMoveToSuperview() override;
    // Takes the touch squares in every mode; inside the rectangle only in
    // aspect form: in free form such touches reach the photo beneath.
    bool pointInside(cg::Point point, const ui::Event* event) const override;
    // The grid handles its touches itself; none goes on to the superview.
    void touchesBegan(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event* event) override;

private:
    void buildLayers();
    void layoutShade();
    // Sets the frame unless it is null or not finite; requests a layout.
    void applyFrame(const cg::Rect& frame);
    // Keeps the ratio of a frame with both sides positive, for an aspect
    // resize that starts from a rectangle without width or height.
    void rememberRatio(const cg::Rect& frame);

    double lastRatio_ = 1;
};

}  // namespace quillmoren
