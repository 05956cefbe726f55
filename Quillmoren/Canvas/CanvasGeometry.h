#pragma once

#include "platform/cg/Geometry.h"
#include "platform/ui/EdgeInsets.h"

namespace quillmoren {

// The size an image of `image` proportions takes inside `box` with its aspect
// ratio kept: the box's width when the image is wider than the box, else the
// box's height.
cg::Size aspectFitSize(cg::Size image, cg::Size box);

// Where a photo lies on the canvas and how the canvas's render operations
// turn control geometry into what the renderers take. `canvas` is the
// canvas's bounds size, `rect` the visible image rectangle in canvas points
// (it reaches beyond the canvas when zoomed in). Control positions are
// fractions of the canvas's bounds.
struct VisibleImage {
    cg::Size canvas;
    cg::Rect rect;

    // Nothing can be measured against it: a canvas not laid out yet, or one
    // of zero size. Dividing by it would hand NaN or infinity to the shaders.
    bool isEmpty() const;

    // A control position as fractions of the image, from its top-left corner.
    cg::Point fraction(cg::Point position) const;
    // A length in points as a fraction of the image's shorter side on screen.
    double radiusFraction(double radius) const;
    // A size in points as fractions of the image's width and height.
    cg::Size sizeFraction(cg::Size size) const;
    // A control position in pixels of a `texture`-sized image, y down from its top.
    cg::Point pixel(cg::Point position, cg::Size texture) const;
    // A length in points in pixels of a `texture`-sized image.
    double pixels(double length, cg::Size texture) const;
    // A canvas x (y) as a fraction of the image's width (height) from its
    // left (top) edge.
    double widthFraction(double x) const;
    double heightFraction(double y) const;
    // A fraction of `limit` (the part of the image on the canvas) along one
    // axis, as a fraction of the whole image along it.
    double fractionAcross(double limitFraction, const cg::Rect& limit) const;
    double fractionDown(double limitFraction, const cg::Rect& limit) const;
    // A square of `side` points centred on `centre` (canvas points), as
    // fractions of the image; past the image's edges they leave 0 … 1.
    cg::Rect regionAround(cg::Point centre, double side) const;
};

// The visible image rectangle of an image of `image` points on a canvas of
// `canvas` points, zoomed by `zoom` and scrolled to `offset` with the content
// insets the zoom handler set: centred along an axis while the zoomed image
// is smaller than the canvas along it, else at −offset − the leading inset.
cg::Rect visibleImageRect(cg::Size canvas, cg::Size image, double zoom, cg::Point offset, const ui::EdgeInsets& inset);

// The loupe's frame: its home in the top-left corner (`insets` left and top,
// `size`), or the top-right corner while `brushCentre` lies in the home
// square (the home's right and bottom edges are outside it).
cg::Rect loupeFrame(cg::Point brushCentre, double canvasWidth, const ui::EdgeInsets& insets, cg::Size size);

}  // namespace quillmoren
