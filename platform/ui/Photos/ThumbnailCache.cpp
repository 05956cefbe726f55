#include "platform/ui/Photos/ThumbnailCache.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <variant>
#include <vector>

#include "platform/cg/qt/QImageBridge.h"
#include "platform/ui/Photos/ThumbnailEntry.h"
#include "platform/ui/Photos/ThumbnailFolder.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

constexpr ThumbnailCache::Size allSizes[] = {ThumbnailCache::normal, ThumbnailCache::large, ThumbnailCache::xLarge,
                                             ThumbnailCache::xxLarge};

bool staysInPath(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return c != 0 && std::strchr("-._~!$&'()*+,/:=@", c) != nullptr;
}

// The stamp of the regular file at `path` as it is now, or why there is none.
std::variant<ThumbnailStamp, std::string> stampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return "The file cannot be opened: " + std::string(std::strerror(errno)) + ".";
    if (!S_ISREG(info.st_mode)) return std::string("The file is not a regular file.");
    std::error_code noFolder;  // a relative path whose folder is gone stays as it is
    const fs::path absolute = fs::absolute(path, noFolder);
    return ThumbnailStamp{ThumbnailCache::fileURI((noFolder ? fs::path(path) : absolute).lexically_normal().string()),
                          static_cast<std::int64_t>(info.st_mtim.tv_sec), static_cast<std::int64_t>(info.st_size)};
}

// The entry `name` of `folder` when it fits a square of `edge` and names the
// photo as stamped; a null image when one was read and does not; nothing
// when there is none to read. Its stamps are read before its pixels, and the
// decoder sees none of its text.
std::optional<QImage> entryIn(const ThumbnailFolder& folder, const std::string& name, const ThumbnailStamp& stamp,
                              std::uint32_t edge) {
    auto bytes = folder.read(name, ThumbnailEntry::byteBudget(edge));
    if (!bytes) return std::nullopt;
    auto entry = ThumbnailEntry::read(std::move(*bytes));
    if (!entry || entry->width() > edge || entry->height() > edge || !entry->names(stamp)) return QImage();
    const QSize size(static_cast<int>(entry->width()), static_cast<int>(entry->height()));
    const std::vector<std::uint8_t> pixels = std::move(*entry).withoutText();
    QByteArray wrapped = QByteArray::fromRawData(reinterpret_cast<const char*>(pixels.data()),
                                                 static_cast<qsizetype>(pixels.size()));
    QBuffer buffer(&wrapped);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    reader.setAllocationLimit(16);  // megabytes: well above the largest size's square
    QImage decoded;
    if (!reader.read(&decoded) || decoded.size() != size) return QImage();
    return decoded;
}

// `image` scaled down, its aspect kept, until it fits a square of `edge`.
QImage fitted(const QImage& image, std::uint32_t edge) {
    const double w = image.width(), h = image.height();
    const double factor = std::min(1.0, edge / std::max(w, h));
    if (factor >= 1.0) return image;
    const QSize size(std::max(1, static_cast<int>(std::lround(w * factor))),
                     std::max(1, static_cast<int>(std::lround(h * factor))));
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray encodedEntry(QImage thumbnail, const ThumbnailStamp& stamp) {
    thumbnail.setText("Thumb::URI", QString::fromStdString(stamp.uri));
    thumbnail.setText("Thumb::MTime", QString::number(stamp.modified));
    thumbnail.setText("Thumb::Size", QString::number(stamp.bytes));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // zlib's fastest level (Qt maps PNG quality 80 to it): on a photo's
    // thumbnail it deflates several times faster than the default level,
    // for files about a tenth larger.
    writer.setQuality(80);
    if (!writer.write(thumbnail)) return {};
    return bytes;
}

// An entry's file name: the MD5 of the photo's URI, in lower-case hex.
std::string entryName(const std::string& uri) {
    const QByteArray md5 = QCryptographicHash::hash(QByteArray::fromStdString(uri), QCryptographicHash::Md5);
    return md5.toHex().toStdString() + ".png";
}

// Stores `thumbnail` as the entry of the stamped photo in `cache`'s size
// folder; false when it cannot.
bool storeEntry(const std::string& cache, ThumbnailCache::Size size, const QImage& thumbnail,
                const ThumbnailStamp& stamp) {
    if (cache.empty()) return false;
    const QByteArray png = encodedEntry(thumbnail, stamp);
    const ThumbnailFolder folder = ThumbnailFolder::open(cache, size.folder, true);
    return !png.isEmpty() &&
           folder.write(entryName(stamp.uri), {reinterpret_cast<const std::uint8_t*>(png.constData()),
                                               static_cast<std::size_t>(png.size())});
}

ImageDecodeResult imageOf(const QImage& thumbnail) {
    auto bitmap = cg::imageFromQImage(thumbnail);
    if (!bitmap) return {nullptr, "The thumbnail cannot be made."};
    return {Image::make(std::move(bitmap)), {}};
}

}  // namespace

ThumbnailCache::Size ThumbnailCache::sizeForTile(double tilePixels) {
    for (const Size& size : allSizes)
        if (tilePixels <= size.edge) return size;
    return xxLarge;
}

std::string ThumbnailCache::fileURI(const std::string& absolutePath) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char byte : absolutePath) {
        const auto c = static_cast<unsigned char>(byte);
        if (staysInPath(c)) {
            uri += byte;
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

std::string ThumbnailCache::entryPath(const std::string& uri, Size size) const {
    return folder_ + "/" + size.folder + "/" + entryName(uri);
}

ImageDecodeResult ThumbnailCache::thumbnail(const std::string& path, Size size) const {
    auto stamped = stampOf(path);
    if (auto* error = std::get_if<std::string>(&stamped)) return {nullptr, std::move(*error)};
    const ThumbnailStamp& stamp = std::get<ThumbnailStamp>(stamped);

    // A larger size's entry serves too (a file manager may have made only
    // that one). An entry read on the way and refused (stale or broken) is
    // made again, as the one of the size asked for is, so that it is not
    // read again on every lookup; sizes with no entry get none.
    std::vector<Size> refused;
    for (const Size& held : allSizes) {
        if (held.edge < size.edge) continue;
        const auto entry = entryIn(ThumbnailFolder::open(folder_, held.folder, false), entryName(stamp.uri), stamp,
                                   held.edge);
        if (!entry) continue;
        if (entry->isNull()) {
            refused.push_back(held);
            continue;
        }
        for (const Size& stale : refused) storeEntry(folder_, stale, fitted(*entry, stale.edge), stamp);
        return imageOf(fitted(*entry, size.edge));
    }

    // The stat before the decode: a photo changed meanwhile gets an entry
    // that is stale at once and is made again next time. Decoded for the
    // largest size to be stored, the others scaled down from it.
    const Size decodedFor = refused.empty() ? size : refused.back();
    ImageDecodeResult decoded = ImageDecoder::decodeThumbnailFile(path, decodedFor.edge);
    if (!decoded) return decoded;
    auto upright = decoded.image->uprightBitmap();
    // Reads `upright`'s own pixels where it needs no scaling.
    const QImage wrapped = upright ? cg::toQImage(*upright) : QImage();
    const QImage thumbnail = fitted(wrapped, size.edge);
    if (thumbnail.isNull()) return {nullptr, "The thumbnail cannot be made."};
    storeEntry(folder_, size, thumbnail, stamp);
    for (const Size& stale : refused)
        if (stale.edge != size.edge) storeEntry(folder_, stale, fitted(wrapped, stale.edge), stamp);
    if (thumbnail.constBits() == wrapped.constBits()) return {Image::make(std::move(upright)), {}};
    return imageOf(thumbnail);
}

bool ThumbnailCache::store(const std::string& path, const cg::Image& upright, Size size) const {
    const auto stamped = stampOf(path);
    const auto* stamp = std::get_if<ThumbnailStamp>(&stamped);
    const QImage thumbnail = fitted(cg::toQImage(upright), size.edge);
    return stamp && !thumbnail.isNull() && storeEntry(folder_, size, thumbnail, *stamp);
}

}  // namespace ui
