/*
 * Serves named images and colours from the bundle's Assets folder through one process-wide Catalog
 * guarded by a mutex. Images are read as SVG, rendered at the main screen's scale, given the
 * rendering mode their root element declares, and cached by name and scale, failures included.
 * Colours are parsed from colors.json on first request and kept until reload clears the loaded
 * flag. reload also empties the image cache. Image names are checked for plain file-name
 * characters before any lookup.
 */
#include "platform/ui/AssetCatalog.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

#include "platform/cg/qt/QImageBridge.h"
#include "platform/ns/Bundle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace ui {
namespace {

// Two hex digits per component, six or eight of them after '#'.
std::optional<Color> parseHex(const QString& text) {
    // Accepts only '#' followed by six or eight characters.
    if (!text.startsWith('#') || (text.size() != 7 && text.size() != 9)) return std::nullopt;
    bool ok = false;
    // Parsing in base 16 fails on any non-hex digit. Eight hex digits fit in 32 bits.
    const unsigned value = text.mid(1).toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    const bool hasAlpha = text.size() == 9;
    // Six digits gain opaque alpha: "#FF8000" becomes 0xFF8000FF, giving red 1.0, green 128/255 ≈
    // 0.502, blue 0 and alpha 1.
    const unsigned rgba = hasAlpha ? value : (value << 8) | 0xFF;
    auto component = [rgba](int shift) { return double((rgba >> shift) & 0xFF) / 255.0; };
    return Color(component(24), component(16), component(8), component(0));
}

// Names are file names in one folder: letters, digits, '-', '_' and '.',
// never a path.
bool isPlainName(const std::string& name) {
    // Empty names and names starting with '.' are refused, which rules out "." and "..". Any '/'
    // or other character fails in the loop below.
    if (name.empty() || name.front() == '.') return false;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        if (!plain) return false;
    }
    return true;
}

// The rendering mode the SVG's root element declares (see the header).
Image::RenderingMode declaredRenderingMode(const QByteArray& svg) {
    QXmlStreamReader reader(svg);
    // Skips to the first start element, the root. Data with none, such as an empty file, gives
    // automatic.
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    if (reader.tokenType() != QXmlStreamReader::StartElement) return Image::RenderingMode::automatic;
    const auto mode = reader.attributes().value("data-rendering-mode");
    if (mode == QLatin1String("template")) return Image::RenderingMode::alwaysTemplate;
    if (mode == QLatin1String("original")) return Image::RenderingMode::alwaysOriginal;
    return Image::RenderingMode::automatic;
}

// The SVG drawn into premultiplied BGRA pixels (32-bit little-endian ARGB).
std::shared_ptr<const cg::Image> renderSvg(const QByteArray& svg, double scale) {
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) return nullptr;
    const QSizeF points = renderer.defaultSize();
    // The pixel size is the SVG's default size times the scale, rounded: 24 × 24 points at scale 3
    // gives 72 × 72 pixels.
    const int width = int(std::lround(points.width() * scale)), height = int(std::lround(points.height() * scale));
    // An SVG with no usable size gives no image.
    if (width <= 0 || height <= 0) return nullptr;
    QImage pixels(width, height, QImage::Format_ARGB32_Premultiplied);
    if (pixels.isNull()) return nullptr;
    pixels.fill(Qt::transparent);
    {
        QPainter painter(&pixels);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(0, 0, width, height));
    }
    return cg::imageFromQImage(pixels);
}

struct Catalog {
    std::mutex mutex;
    bool loaded = false;
    std::map<std::string, Color> colors;
    // Rendered images by name and scale; absent ones are remembered too.
    std::map<std::pair<std::string, double>, std::shared_ptr<Image>> images;

    void load() {
        if (loaded) return;
        // Marked loaded before reading, so a missing or unreadable file is not retried until
        // reload.
        loaded = true;
        colors.clear();
        const auto path = ns::Bundle::main().pathForResource("colors", "json", "Assets");
        if (!path) return;
        QFile file(QString::fromStdString(*path));
        if (!file.open(QIODevice::ReadOnly)) return;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        const QJsonObject object = document.object();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // Entries whose value is not a valid hex string, non-string values included, are
            // skipped silently.
            if (const auto color = parseHex(it.value().toString())) colors.emplace(it.key().toStdString(), *color);
        }
    }
};

Catalog& catalog() {
    static Catalog c;
    return c;
}

}  // namespace

std::shared_ptr<Image> AssetCatalog::image(const std::string& name) {
    if (!isPlainName(name)) return nullptr;
    // The scale is part of the cache key, so a different screen scale renders the SVG anew.
    const double scale = Screen::main().scale();
    Catalog& c = catalog();
    const std::lock_guard lock(c.mutex);
    const auto key = std::make_pair(name, scale);
    // A cached null is returned too, so a missing asset is not looked up again.
    if (const auto it = c.images.find(key); it != c.images.end()) return it->second;
    std::shared_ptr<Image> image;
    if (const auto path = ns::Bundle::main().pathForResource(name, "svg", "Assets")) {
        QFile file(QString::fromStdString(*path));
        // An unreadable file is rendered from empty data.
        const QByteArray svg = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        image = Image::make(renderSvg(svg, scale), scale);
        const Image::RenderingMode mode = declaredRenderingMode(svg);
        // Only a declared mode replaces the image; automatic keeps it as made.
        if (image && mode != Image::RenderingMode::automatic) image = image->withRenderingMode(mode);
    }
    // Stores the result even when it is null.
    c.images.emplace(key, image);
    return image;
}

std::optional<Color> AssetCatalog::color(const std::string& name) {
    Catalog& c = catalog();
    const std::lock_guard lock(c.mutex);
    // Loading happens under the lock, only on the first call after start or reload.
    c.load();
    const auto it = c.colors.find(name);
    if (it == c.colors.end()) return std::nullopt;
    return it->second;
}

void AssetCatalog::reload() {
    Catalog& c = catalog();
    const std::lock_guard lock(c.mutex);
    // The colours stay in memory until the next color call reloads them.
    c.loaded = false;
    c.images.clear();
}

}  // namespace ui
