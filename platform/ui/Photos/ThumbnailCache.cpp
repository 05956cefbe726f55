#include "platform/ui/Photos/ThumbnailCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/cg/qt/QImageBridge.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

constexpr ThumbnailCache::Size allSizes[] = {ThumbnailCache::normal, ThumbnailCache::large, ThumbnailCache::xLarge,
                                             ThumbnailCache::xxLarge};

// What an entry must name for it to be the thumbnail of the photo as it is.
struct Stamp {
    QString uri;
    std::int64_t modified = 0;  // whole seconds, as stat gives them
    std::int64_t bytes = 0;
};

bool staysInPath(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return c != 0 && std::strchr("-._~!$&'()*+,/:=@", c) != nullptr;
}

// A whole number in decimal digits, a minus sign allowed before them (a time
// before 1970), as the keys hold them; nothing for any other text.
std::optional<std::int64_t> wholeNumber(const QString& text) {
    const bool negative = text.startsWith(u'-');
    const QStringView digits = QStringView(text).mid(negative ? 1 : 0);
    if (digits.isEmpty() || digits.size() > 18) return std::nullopt;
    std::int64_t value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return negative ? -value : value;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The entry at `path` when it decodes, fits a square of `edge` and names the
// photo as stamped; a null image otherwise.
QImage validEntry(const std::string& path, const Stamp& stamp, std::uint32_t edge) {
    // Only a regular file: opening anything else may block.
    if (!isRegularFile(path)) return {};
    QImageReader reader(QString::fromStdString(path), "png");
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    reader.setAllocationLimit(16);  // megabytes: well above the largest size's square
    const QSize size = reader.size();
    const auto limit = static_cast<int>(edge);
    if (size.isEmpty() || size.width() > limit || size.height() > limit) return {};
    QImage entry;
    if (!reader.read(&entry) || entry.size() != size) return {};
    if (entry.text("Thumb::URI") != stamp.uri) return {};
    const auto modified = wholeNumber(entry.text("Thumb::MTime"));
    if (modified != stamp.modified) return {};
    // The byte size is optional; when given, it must be the photo's.
    if (const QString bytes = entry.text("Thumb::Size"); !bytes.isEmpty() && wholeNumber(bytes) != stamp.bytes) return {};
    return entry;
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

// Each missing folder of `folder` made, readable by the owner only.
bool makeFolders(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    fs::path built;
    for (const fs::path& part : fs::path(folder)) {
        built /= part;
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// Writes `bytes` as `folder`/`name`, replacing what is there only once the
// new file is whole: under a hidden temporary name (made 0600) first.
bool writeReplacing(const std::string& folder, const std::string& name, const QByteArray& bytes) {
    if (!makeFolders(folder)) return false;
    std::string temporary = folder + "/." + name + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) ::close(fd);
    const auto size = static_cast<std::size_t>(bytes.size());
    const bool written = file && std::fwrite(bytes.constData(), 1, size, file) == size;
    const bool closed = file && std::fclose(file) == 0;
    if (written && closed && ::rename(temporary.c_str(), (folder + "/" + name).c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

QByteArray encodedEntry(QImage thumbnail, const Stamp& stamp) {
    thumbnail.setText("Thumb::URI", stamp.uri);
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
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {nullptr, "The file cannot be opened: " + std::string(std::strerror(errno)) + "."};
    if (!S_ISREG(info.st_mode)) return {nullptr, "The file is not a regular file."};
    std::error_code noFolder;  // a relative path whose folder is gone stays as it is
    const fs::path absolute = fs::absolute(path, noFolder);
    const std::string uri = fileURI((noFolder ? fs::path(path) : absolute).lexically_normal().string());
    const Stamp stamp{QString::fromStdString(uri), static_cast<std::int64_t>(info.st_mtim.tv_sec),
                      static_cast<std::int64_t>(info.st_size)};

    if (!folder_.empty()) {
        // A larger size's entry serves too (a file manager may have made only that one).
        for (const Size& held : allSizes) {
            if (held.edge < size.edge) continue;
            const QImage entry = validEntry(entryPath(uri, held), stamp, held.edge);
            if (!entry.isNull()) return imageOf(fitted(entry, size.edge));
        }
    }

    // The stat before the decode: a photo changed meanwhile gets an entry
    // that is stale at once and is made again next time.
    ImageDecodeResult decoded = ImageDecoder::decodeThumbnailFile(path, size.edge);
    if (!decoded) return decoded;
    auto upright = decoded.image->uprightBitmap();
    // Reads `upright`'s own pixels where it needs no scaling.
    const QImage wrapped = upright ? cg::toQImage(*upright) : QImage();
    const QImage thumbnail = fitted(wrapped, size.edge);
    if (thumbnail.isNull()) return {nullptr, "The thumbnail cannot be made."};
    if (!folder_.empty()) {
        const QByteArray png = encodedEntry(thumbnail, stamp);
        if (!png.isEmpty()) writeReplacing(folder_ + "/" + size.folder, entryName(uri), png);
    }
    if (thumbnail.constBits() == wrapped.constBits()) return {Image::make(std::move(upright)), {}};
    return imageOf(thumbnail);
}

}  // namespace ui
