#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/ImageFiles/ImageDecoder.h"

namespace cg {
class Image;
}

namespace ui {

// The desktop's shared thumbnail cache (the freedesktop.org convention), so
// that thumbnails a file manager made are used here and ours serve it in
// turn. A size folder below the cache's folder holds one PNG per photo,
// named by the MD5 of the photo's file URI, upright, fitting the size's
// square, and carrying its photo's URI ("Thumb::URI"), modification time in
// whole seconds ("Thumb::MTime") and byte size ("Thumb::Size").
//
// Nothing found there is trusted. An entry is read only when it is a regular
// file of this user, reached without a link, no larger than a thumbnail of
// its size can be (ThumbnailEntry::byteBudget); its stamps are read before
// its pixels, and its pixels decoded only when the stamps name the photo as
// it is now and its header fits its square. A stale, broken, linked or
// oversized entry is ignored and replaced (a stale or broken one of a larger
// size met on the way too), and a size folder that is a link is neither
// read nor written (ThumbnailFolder). Entries are written whole
// under a temporary name in their folder and then renamed, folders made 0700
// and files 0600, so another reader never sees half a file. Every function
// may run on any thread.
class ThumbnailCache {
public:
    // A size of the cache: its folder's name and the side of the square its
    // thumbnails fit into.
    struct Size {
        const char* folder;
        std::uint32_t edge;
    };
    static constexpr Size normal{"normal", 128};
    static constexpr Size large{"large", 256};
    static constexpr Size xLarge{"x-large", 512};
    static constexpr Size xxLarge{"xx-large", 1024};

    // The smallest size whose square covers a tile `tilePixels` pixels
    // square, else the largest.
    static Size sizeForTile(double tilePixels);

    // The file URI of an absolute path: "file://" and the path with every
    // byte but letters, digits and "-._~!$&'()*+,/:=@" percent-encoded
    // (upper-case hex), as the convention names entries.
    static std::string fileURI(const std::string& absolutePath);

    // `folder`: the cache's folder (PhotoSettings::thumbnailsFolder).
    explicit ThumbnailCache(std::string folder) : folder_(std::move(folder)) {}

    const std::string& folder() const { return folder_; }
    // Where the entry of the photo at `uri` of that size lives.
    std::string entryPath(const std::string& uri, Size size) const;

    // The photo's thumbnail, upright (orientation up), fitting the size's
    // square (never enlarged): a valid entry of that size or a larger one
    // when there is one, else the photo decoded at a thumbnail's size
    // (ImageDecoder::decodeThumbnailFile) and stored as that size's entry.
    // An entry read on the way and refused, of that size or a larger one,
    // is stored anew too (from the entry that serves, else from the photo
    // decoded for the largest of them), so that it is read only once.
    // A photo that is not a regular file or does not decode gives the
    // decoder's error, and nothing is stored. Without a cache folder, or
    // when the entry cannot be written, the thumbnail is still given.
    ImageDecodeResult thumbnail(const std::string& path, Size size) const;

    // Stores the photo at `path` as that size's entry from its pixels at
    // hand, `upright` (orientation applied), fitted into the size's square
    // and stamped with the file as it is now: for a photo just written,
    // whose pixels need no decoding. False when there is no cache folder,
    // the path names no regular file, or the entry cannot be written.
    bool store(const std::string& path, const cg::Image& upright, Size size) const;

private:
    std::string folder_;
};

}  // namespace ui
