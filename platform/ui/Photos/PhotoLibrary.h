#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/ui/ImageFiles/ImageDecoder.h"

namespace ui {

// The photos a picker's library sheet offers: the image files of a folder
// (the Pictures folder unless told otherwise) and of every folder below it,
// the "Quillmoren" album among them, newest first. Hidden files and folders
// (names starting with a dot) are left out, and links to folders are not
// followed. A photo whose file turns out not to decode is marked unreadable.
class PhotoLibrary {
public:
    struct Photo {
        std::string path;
        bool unreadable = false;
    };

    // Lists the photos of `folder`; none when it is missing or unreadable.
    explicit PhotoLibrary(std::string folder);
    // Lists the photos of the Pictures folder (PhotoSettings::picturesFolder).
    PhotoLibrary();

    const std::string& folder() const { return folder_; }
    const std::vector<Photo>& photos() const { return photos_; }

    // Marks a photo whose thumbnail could not be made; an index past the
    // list is ignored.
    void markUnreadable(std::size_t index);
    // The photo decoded as a picked photo: its EXIF orientation kept as the
    // image's orientation, the pixels as stored, scale 1, its size in points
    // upright (ImageDecoder::decodeFile). A file the decoder refuses gives
    // an error and is marked unreadable; one that decodes again is no longer.
    ImageDecodeResult pick(std::size_t index);
    // pick() in its two halves, so that decoding can run on a worker:
    // decodePick reads a photo's file as pick() does, on any thread, and
    // notePick marks the photo by the outcome, on the library's thread.
    static ImageDecodeResult decodePick(const std::string& path);
    ImageDecodeResult notePick(std::size_t index, ImageDecodeResult result);

    // Whether a file name is that of a photo the decoder reads, by its
    // extension (JPEG, PNG, GIF, BMP, WebP, TIFF; any case).
    static bool isPhotoName(const std::string& name);

private:
    ImageDecodeResult marked(std::size_t index, ImageDecodeResult result);

    std::string folder_;
    std::vector<Photo> photos_;
};

}  // namespace ui
