#include "platform/ui/Photos/PhotoAlbum.h"

#include <QImage>
#include <algorithm>
#include <cerrno>
#include <ctime>
#include <limits>

#include "platform/cg/PixelStorage.h"
#include "platform/cg/qt/QImageBridge.h"
#include "platform/ns/Clock.h"
#include "platform/ns/MainQueue.h"
#include "platform/ns/WorkerQueue.h"
#include "platform/ui/ImageFiles/NewFileWriter.h"
#include "platform/ui/ImageFiles/PngEncoder.h"
#include "platform/ui/Photos/PhotoLibraryScreenView.h"
#include "platform/ui/Photos/PhotoSettings.h"
#include "platform/ui/Photos/ThumbnailCache.h"
#include "platform/ui/Screen.h"

namespace ui {
namespace {

// The album's writes, one after another on a thread of their own; every
// write asked for finishes before the process ends.
ns::WorkerQueue& writeQueue() {
    static ns::WorkerQueue queue;
    return queue;
}

// "Quillmoren-" and the local date and time of the virtual or real clock.
std::string baseName() {
    const auto seconds = static_cast<std::time_t>(ns::Clock::now());
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    return std::string("Quillmoren-") + stamp;
}

bool isOpaque(const QImage& image) {
    if (!image.hasAlphaChannel()) return true;
    const QImage argb = image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_ARGB32
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(row[x]) != 255) return false;
    }
    return true;
}

// The bitmap as PNG bytes, with an alpha channel only where a pixel is not
// opaque; empty when it cannot be encoded, or, with `tooLarge` set, as soon
// as it is known to take more than `mostBytes`.
std::vector<std::uint8_t> encodedPng(const cg::Image& bitmap, std::uint64_t mostBytes, bool& tooLarge) {
    tooLarge = false;
    QImage image = cg::toQImage(bitmap);
    if (image.isNull()) return {};
    const bool opaque = isOpaque(image);
    // B, G, R, A in memory, alpha straight (255 throughout when opaque). An
    // opaque picture of 32-bit pixels is that already, premultiplied or not:
    // the encoder reads it as it is, without a copy of the photo.
    const auto format = image.format();
    const bool bgra = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                      format == QImage::Format_ARGB32_Premultiplied;
    if (!opaque || !bgra) image = image.convertToFormat(opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    if (image.isNull()) return {};
    return encodePngWithin({static_cast<std::size_t>(image.width()), static_cast<std::size_t>(image.height()),
                            image.constBits(), static_cast<std::size_t>(image.bytesPerLine()), !opaque},
                           mostBytes, tooLarge);
}

// The fewest bytes the photo's PNG can take, however well it compresses:
// without an alpha channel, as an opaque photo is written, and turned
// either way. Known without reading a pixel.
std::uint64_t pngFloorOf(const cg::Image& bitmap) {
    return std::min(pngSizeFloor(bitmap.width(), bitmap.height(), false),
                    pngSizeFloor(bitmap.height(), bitmap.width(), false));
}

PhotoAlbumError errorOf(const NewFileWriter::Outcome& outcome, const std::string& folder) {
    return {PhotoAlbumError::kindOf(outcome.errorNumber, outcome.inFolder), folder,
            "The photo cannot be saved. " + outcome.error};
}

// Saves the photo as a new file in the folder; on success `saved` names the
// file and `upright` holds the pixels that were written.
std::optional<PhotoAlbumError> save(const std::shared_ptr<Image>& photo, const std::string& folder,
                                    const std::string& base, std::string& saved,
                                    std::shared_ptr<const cg::Image>& upright) {
    const auto stored = photo ? photo->cgImage() : nullptr;
    if (!stored)
        return PhotoAlbumError{PhotoAlbumError::Kind::fileNotWritten, folder, "The photo has no pixels to save."};
    // A folder that cannot be written, or a disk without room for the
    // smallest file the photo can give, is told at once, before the photo is
    // read or encoded.
    NewFileWriter file(folder, pngFloorOf(*stored));
    if (const auto& refusal = file.refusal()) return errorOf(*refusal, folder);

    // The encoder's copies need memory more than quick edits do now.
    cg::PixelStorage::letGoOfKeptBlocks();
    upright = photo->uprightBitmap();
    // The encoding stops once the file is known not to fit the disk's room.
    const std::uint64_t room = file.room().value_or(std::numeric_limits<std::uint64_t>::max());
    bool tooLarge = false;
    auto png = upright ? encodedPng(*upright, room, tooLarge) : std::vector<std::uint8_t>();
    if (tooLarge) {
        if (const auto refusal = file.refusalOf(room + 1)) return errorOf(*refusal, folder);
        // Room was made meanwhile: the whole file meets write()'s check.
        png = encodedPng(*upright, std::numeric_limits<std::uint64_t>::max(), tooLarge);
    }
    if (png.empty())
        return PhotoAlbumError{PhotoAlbumError::Kind::fileNotWritten, folder, "The photo cannot be encoded as PNG."};
    auto nameAt = [&](int n) {
        std::string name = base;
        if (n > 1) name.append("-").append(std::to_string(n));
        return name.append(".png");
    };
    const auto written = file.write(nameAt, png);
    if (!written.error.empty()) return errorOf(written, folder);
    saved = written.path;
    return std::nullopt;
}

}  // namespace

PhotoAlbumError::Kind PhotoAlbumError::kindOf(int errorNumber, bool inFolder) {
    switch (errorNumber) {
        case EPERM:
        case EACCES:
            return Kind::accessDenied;
        case ENOSPC:
        case EDQUOT:
            return Kind::noSpace;
        case EROFS:
            return Kind::folderNotWritable;
        default:
            return inFolder ? Kind::folderNotWritable : Kind::fileNotWritten;
    }
}

std::string PhotoAlbum::folder() {
    // Without a Pictures folder (no home folder) there is no album: writes
    // fail rather than land in the root folder.
    const std::string pictures = PhotoSettings::picturesFolder();
    return pictures.empty() ? std::string() : pictures + "/" + folderName;
}

void PhotoAlbum::write(const std::shared_ptr<Image>& image, Completion completion) {
    // The name and the folder are taken now, on the calling thread; checking
    // the folder, turning the photo upright, encoding and writing run on the
    // write thread.
    writeQueue().async([image, folder = folder(), base = baseName(), completion = std::move(completion),
                        thumbnails = ThumbnailCache(PhotoSettings::thumbnailsFolder()),
                        thumbnailSize = PhotoLibraryScreenView::thumbnailSize(Screen::main().bounds().size.width)]() mutable {
        std::string saved;
        std::shared_ptr<const cg::Image> upright;
        std::optional<PhotoAlbumError> error = save(image, folder, base, saved, upright);
        ns::MainQueue::shared().async([completion = std::move(completion), error = std::move(error)] {
            if (completion) completion(error);
        });
        // The saved file's thumbnail from the pixels at hand, once it has its
        // name: the picker then never decodes the whole file for it.
        if (!saved.empty()) thumbnails.store(saved, *upright, thumbnailSize);
    });
}

void PhotoAlbum::waitForWrites() { writeQueue().waitUntilIdle(); }

}  // namespace ui
