#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QSize>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace ca::detail {

// A few parts of layers' looks rasterized at device resolution and kept
// between paints. Qt scales a large image and fills a large rounded path
// anew on every paint; a frame that repaints them unchanged (a photo shown
// under the canvas, a brush's ring following a finger) then only blends the
// kept picture. Internal to the renderer; one per painting thread.
//
// `Key` says which picture is which: equality, and `alive()`, false once
// what the picture shows has gone (its picture is then dropped).
template <typename Key>
class DevicePictures {
public:
    explicit DevicePictures(std::size_t most) : most_(most) {}

    // Blends the picture of `key` at `origin` (device pixels, the painter's
    // clip, opacity and composition as they are). A picture not kept is made
    // the third time it is asked for (among the last few parts asked for
    // without one): `render` paints it into a transparent image of `size`,
    // whose top left is `origin`. `ratio` is the painter's device's pixel
    // ratio. False, drawing nothing, when the caller is to paint the part
    // directly: the first two times it is asked for, or when there is no
    // memory for its picture. Making a picture costs a little more than
    // drawing the part once, so it pays only over the frames of a drag: a
    // part shown once or twice (a photo before and after an edit) or one
    // that changes every frame (a photo zoomed or scrolled) costs none.
    bool draw(QPainter& painter, const Key& key, QPoint origin, QSize size, qreal ratio,
              const std::function<void(QPainter&)>& render);

    // How many pictures are kept.
    std::size_t count() const { return kept_.size(); }

private:
    struct Kept {
        Key key;
        QImage picture;
        std::uint64_t used = 0;
    };
    // The picture of `key` in `size`, kept or made (null when it is not to be
    // made yet, or cannot be); the least recently used goes when more than
    // `most_` would be kept.
    const QImage* pictureOf(const Key& key, QSize size, qreal ratio, const std::function<void(QPainter&)>& render);

    std::vector<Kept> kept_;
    // The last few parts asked for without a picture, their sizes, and how
    // many times.
    struct Asked {
        Key key;
        QSize size;
        int times;
    };
    std::vector<Asked> asked_;
    std::size_t most_;
    std::uint64_t clock_ = 0;
};

// Draws `picture` (of the device's pixel ratio) at `origin`, device pixels,
// with the painter's transform set aside.
void drawAtDevicePixels(QPainter& painter, QPoint origin, const QImage& picture);

template <typename Key>
bool DevicePictures<Key>::draw(QPainter& painter, const Key& key, QPoint origin, QSize size, qreal ratio,
                               const std::function<void(QPainter&)>& render) {
    const QImage* picture = pictureOf(key, size, ratio, render);
    if (picture) drawAtDevicePixels(painter, origin, *picture);
    return picture != nullptr;
}

template <typename Key>
const QImage* DevicePictures<Key>::pictureOf(const Key& key, QSize size, qreal ratio,
                                             const std::function<void(QPainter&)>& render) {
    ++clock_;
    // Pictures of parts that have gone are let go at once.
    std::erase_if(kept_, [](const Kept& kept) { return !kept.key.alive(); });
    for (Kept& kept : kept_) {
        if (kept.key == key && kept.picture.size() == size && kept.picture.devicePixelRatio() == ratio) {
            kept.used = clock_;
            return &kept.picture;
        }
    }
    constexpr int kTimesBeforeAPicture = 2;
    const auto asked = std::find_if(asked_.begin(), asked_.end(),
                                    [&](const Asked& a) { return a.key.alive() && a.key == key && a.size == size; });
    if (asked == asked_.end()) {
        if (asked_.size() >= most_) asked_.erase(asked_.begin());
        asked_.push_back({key, size, 1});
        return nullptr;
    }
    if (asked->times < kTimesBeforeAPicture) {
        ++asked->times;
        return nullptr;
    }
    asked_.erase(asked);
    // Once the cache is full a new picture takes the place, and when it can
    // the memory, of the least recently used: memory kept warm saves a fresh
    // picture's page faults (megabytes) on every change of what is shown.
    QImage picture;
    if (kept_.size() >= most_) {
        const auto oldest = std::min_element(kept_.begin(), kept_.end(),
                                             [](const Kept& a, const Kept& b) { return a.used < b.used; });
        if (oldest->picture.size() == size) picture = std::move(oldest->picture);
        kept_.erase(oldest);
    }
    if (picture.isNull()) picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) return nullptr;
    // Rendered in device pixels, then marked with the device's ratio.
    picture.setDevicePixelRatio(1.0);
    picture.fill(Qt::transparent);
    {
        QPainter into(&picture);
        render(into);
    }
    picture.setDevicePixelRatio(ratio);
    kept_.push_back({key, std::move(picture), clock_});
    return &kept_.back().picture;
}

}  // namespace ca::detail
