#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Image.h"

namespace ui {

// Why a photo was not saved.
struct PhotoAlbumError {
    enum class Kind {
        // The system does not permit the program to write there (EPERM,
        // EACCES).
        accessDenied,
        // The disk, or the user's share of it, is full.
        noSpace,
        // The album's folder cannot be made or written: on a read-only
        // disk, not a folder, or no Pictures folder at all.
        folderNotWritable,
        // The file could not be written for another reason: the photo's
        // pixels could not be had or encoded, or the disk failed.
        fileNotWritten,
    };

    // The kind of a failure with the system's error number `errorNumber`,
    // in the folder or in the file (NewFileWriter::Outcome).
    static Kind kindOf(int errorNumber, bool inFolder);

    Kind kind = Kind::fileNotWritten;
    // The album's folder; empty when there is no Pictures folder.
    std::string folder;
    // What went wrong, in full, for diagnostics.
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
// On a thread of its own, one write after another, the folder is checked
// first: one that cannot be made or written, or a disk with less room than
// the smallest PNG the photo can give (pngSizeFloor), fails the write at
// once, before the photo is read. Then the photo is turned upright, encoded
// (PngEncoder, on every core) and written; a disk with less room than the
// PNG fails it as soon as the encoding shows so, before any byte is written.
// Each completion runs once, later, on the main queue.
class PhotoAlbum {
public:
    using Completion = std::function<void(const std::optional<PhotoAlbumError>& error)>;

    static constexpr const char* folderName = "Quillmoren";
    // The album's folder in the Pictures folder set now; empty when there
    // is no Pictures folder.
    static std::string folder();

    // Saves the image; the call returns at once. An image without a bitmap
    // gives an error.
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
