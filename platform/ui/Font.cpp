#include "platform/ui/Font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>

#include "platform/ns/Bundle.h"
#include "platform/ui/qt/QtFont.h"

namespace ui {
namespace {

struct Face {
    QString family;
    QString style;
};

QFont makeQFont(const Face& face, double pointSize) {
    QFont font;
    font.setFamilies({face.family});
    font.setStyleName(face.style);
    const double pixels = std::isfinite(pointSize) ? std::round(pointSize) : 1.0;
    font.setPixelSize(static_cast<int>(std::clamp(pixels, 1.0, 10000.0)));
    return font;
}

// Registers a font file with Qt and tells which face it holds. Absent when
// the file is not a font or when Qt, asked for that face, would resolve it to
// another one (it silently substitutes what it cannot match).
std::optional<Face> loadFace(const QString& path) {
    // Qt's font database lives in the GUI application.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return std::nullopt;
    const QRawFont raw(path, 12.0);
    if (!raw.isValid()) return std::nullopt;
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(raw.familyName())) return std::nullopt;
    const Face face{raw.familyName(), raw.styleName()};
    const QFontInfo resolved(makeQFont(face, 12.0));
    if (resolved.family() != face.family || resolved.styleName() != face.style) return std::nullopt;
    return face;
}

// Each file is registered once; the answer is kept for the process.
std::optional<Face> faceOfFile(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::optional<Face>> faces;
    const std::lock_guard lock(mutex);
    auto it = faces.find(path);
    if (it == faces.end()) it = faces.emplace(path, loadFace(QString::fromStdString(path))).first;
    return it->second;
}

}  // namespace

Font::Font(Private, std::string fontName, std::string familyName, std::string styleName, double pointSize)
    : fontName_(std::move(fontName)),
      familyName_(std::move(familyName)),
      styleName_(std::move(styleName)),
      pointSize_(pointSize) {}

std::shared_ptr<const Font> Font::named(const std::string& name, double pointSize) {
    // A face name, never a path into or out of the bundle.
    if (name.empty() || name.find('/') != std::string::npos) return nullptr;
    const auto path = ns::Bundle::main().pathForResource(name, "otf", "Fonts");
    if (!path) return nullptr;
    const auto face = faceOfFile(*path);
    if (!face) return nullptr;
    return std::make_shared<const Font>(Private{}, name, face->family.toStdString(), face->style.toStdString(),
                                        pointSize);
}

std::shared_ptr<const Font> Font::systemFont(double pointSize, FontWeight weight) {
    switch (weight) {
        case FontWeight::regular: return named("Inter-Regular", pointSize);
        case FontWeight::medium: return named("Inter-Medium", pointSize);
        case FontWeight::semibold: return named("Inter-SemiBold", pointSize);
        case FontWeight::bold: return named("Inter-Bold", pointSize);
        case FontWeight::heavy: return named("Inter-ExtraBold", pointSize);
    }
    return named("Inter-Regular", pointSize);
}

std::shared_ptr<const Font> Font::withSize(double pointSize) const {
    return std::make_shared<const Font>(Private{}, fontName_, familyName_, styleName_, pointSize);
}

QFont qt::font(const Font& font) {
    const QString family = QString::fromStdString(font.familyName());
    QFont qfont = makeQFont({family, QString::fromStdString(font.styleName())}, font.pointSize());
    // Characters the face lacks (emoji) are drawn and measured with the
    // system's colour emoji font, rather than whatever else Qt would find.
    qfont.setFamilies({family, QStringLiteral("Noto Color Emoji")});
    return qfont;
}

}  // namespace ui
