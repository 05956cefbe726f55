#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Image.h"

namespace ui {

// Why a photo was not saved.
struct PhotoAlbumError {
    std::string message;
};

// The saved-photos album: the "Quillmoren" folder of the Pictures folder
// (PhotoSettings::picturesFolder), made when missing.
//
// Each write makes a new PNG file there, named "Quillmoren-" with the local
// date and time ("Quillmoren-2026-01-01_10-30-00.png"), then "-2", "-3" …
// when a name is taken; no file is ever replaced and no half-written file is
// left (NewFileWriter). The PNG holds the image as it displays (its
// orientation applied), one pixel per stored pixel, without loss, and
// without an alpha channel when every pixel is opaque.
//
// The file is written on a thread of its own, one write after another; each
// completion runs once, later, on the main queue.
class PhotoAlbum {
public:
    using Completion = std::function<void(const std::optional<PhotoAlbumError>& error)>;

    static constexpr const char* folderName = "Quillmoren";
    // The album's folder in the Pictures folder set now; empty when there
    // is no Pictures folder.
    static std::string folder();

    // Saves the image (on the main thread, where images are drawn). An
    // image without a bitmap gives an error.
    static void write(const std::shared_ptr<Image>& image, Completion completion);

    // Blocks until every write asked for so far has ended: their
    // completions are then waiting on the main queue.
    static void waitForWrites();
};

// Saves the image to the album; when the write ends, `completion(target,
// image, error)` runs on the main queue if `target` is still alive, and
// nothing runs otherwise (the target is held weakly). Without a target
// nothing is told.
template <typename Target, typename Completion>
void imageWriteToSavedPhotosAlbum(const std::shared_ptr<Image>& image, const std::shared_ptr<Target>& target,
                                  Completion completion) {
    std::weak_ptr<Target> weakTarget = target;
    PhotoAlbum::write(image, [weakTarget, image, completion = std::move(completion)](
                                 const std::optional<PhotoAlbumError>& error) {
        if (auto strong = weakTarget.lock()) completion(*strong, image, error);
    });
}

}  // namespace ui
