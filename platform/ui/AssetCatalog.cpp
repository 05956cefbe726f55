#include "platform/ui/AssetCatalog.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>
#include <mutex>

#include "platform/ns/Bundle.h"

namespace ui {
namespace {

// Two hex digits per component, six or eight of them after '#'.
std::optional<Color> parseHex(const QString& text) {
    if (!text.startsWith('#') || (text.size() != 7 && text.size() != 9)) return std::nullopt;
    bool ok = false;
    const unsigned value = text.mid(1).toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    const bool hasAlpha = text.size() == 9;
    const unsigned rgba = hasAlpha ? value : (value << 8) | 0xFF;
    auto component = [rgba](int shift) { return double((rgba >> shift) & 0xFF) / 255.0; };
    return Color(component(24), component(16), component(8), component(0));
}

struct Catalog {
    std::mutex mutex;
    bool loaded = false;
    std::map<std::string, Color> colors;

    void load() {
        if (loaded) return;
        loaded = true;
        colors.clear();
        const auto path = ns::Bundle::main().pathForResource("colors", "json", "Assets");
        if (!path) return;
        QFile file(QString::fromStdString(*path));
        if (!file.open(QIODevice::ReadOnly)) return;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        const QJsonObject object = document.object();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (const auto color = parseHex(it.value().toString())) colors.emplace(it.key().toStdString(), *color);
        }
    }
};

Catalog& catalog() {
    static Catalog c;
    return c;
}

}  // namespace

std::optional<Color> AssetCatalog::color(const std::string& name) {
    Catalog& c = catalog();
    const std::lock_guard lock(c.mutex);
    c.load();
    const auto it = c.colors.find(name);
    if (it == c.colors.end()) return std::nullopt;
    return it->second;
}

void AssetCatalog::reload() {
    Catalog& c = catalog();
    const std::lock_guard lock(c.mutex);
    c.loaded = false;
}

}  // namespace ui
