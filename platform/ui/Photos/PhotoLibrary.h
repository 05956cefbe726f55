#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ImageFiles/ImageDecoder.h"

namespace ui {

// The photos a picker's library sheet offers, newest first: those a listing
// of a folder found (PhotoListing), added as they arrive. A photo whose file
// turns out not to decode is marked unreadable.
class PhotoLibrary {
public:
    struct Photo {
        std::string path;
        // The file's modification time in nanoseconds since 1970: the order.
        std::int64_t modified = 0;
        // Given when the photo is added, and kept while photos are added
        // before it: what work under way names the photo by.
        std::size_t id = 0;
        bool unreadable = false;
    };

    // An empty library of the photos of `folder`.
    explicit PhotoLibrary(std::string folder) : folder_(std::move(folder)) {}

    const std::string& folder() const { return folder_; }
    const std::vector<Photo>& photos() const { return photos_; }

    // Whether `a` comes before `b`: newer first, files of the same time in
    // path order, so the list is the same each time.
    static bool isBefore(const Photo& a, const Photo& b);
    // Adds photos found, each put in its place among those there, and gives
    // each an id.
    void add(std::vector<Photo> found);
    // Where the photo given `id` stands now; nothing for an id never given.
    std::optional<std::size_t> indexOf(std::size_t id) const;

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
    std::string folder_;
    std::vector<Photo> photos_;
    // Indexed by id: where that photo stands in `photos_`.
    std::vector<std::size_t> indexOfId_;
};

}  // namespace ui
