/*
 * Renders a layer tree to a QImage through ca::Renderer, at a given scale or the main screen's,
 * and saves images as PNG in a snapshots folder beside the test bundle.
 */
#include "platform/testing/Snapshot.h"

#include <QDir>
#include <QSaveFile>

#include "platform/ca/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace qmtest {

QImage snapshot(const ca::Layer& layer, double scale) {
    // Any scale of zero or below falls back to the main screen's.
    return ca::Renderer::render(layer, scale > 0 ? scale : ui::Screen::main().scale());
}

QImage snapshot(const ui::View& view, double scale) { return snapshot(*view.layer(), scale); }

std::string writeSnapshot(const QImage& image, const std::string& name) {
    // Names holding "/" or ".." are refused, so the file always lands directly in the snapshots
    // folder; a null image or an empty name also give an empty path.
    if (image.isNull() || name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return {};
    // The build folder holds the bundle; test output stays inside it, wherever
    // the test program runs from.
    const QString folder = QDir::cleanPath(QStringLiteral(QM_TEST_BUNDLE_DIR "/../snapshots"));
    if (!QDir().mkpath(folder)) return {};
    const QString path = folder + "/" + QString::fromStdString(name) + ".png";
    QSaveFile file(path);
    // The PNG goes to a temporary file that commit renames, and any failed step returns empty.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) return {};
    return path.toStdString();
}

}  // namespace qmtest
