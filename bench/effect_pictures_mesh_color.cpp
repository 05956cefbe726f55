// Writes before/after pictures of the mesh-warp brush, the colour adjustment
// and the loupe on a portrait, for looking at (not a test):
//     bench_effect_pictures_mesh_color [portrait.jpg] [output folder]
// The portrait defaults to grace_hopper.jpg from Debian's python-matplotlib-data
// (scripts/setup installs it); the pictures go to build/pictures/.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Quillmoren/Canvas/Renderers/AdjustRendererNew.h"
#include "Quillmoren/Canvas/Renderers/RegionRenderer.h"
#include "Quillmoren/Canvas/Renderers/ReshapeRenderer.h"
#include "bench/BenchSupport.h"
#include "platform/testing/Portrait.h"

namespace {

namespace fs = std::filesystem;
using quillmoren::AdjustValues;

// Shared by every render function below; main sets it before the first one runs.
std::shared_ptr<quillmoren::ContextRenderer> context;

std::shared_ptr<mtl::Texture> makeTexture(std::size_t width, std::size_t height) {
    return qmbench::emptyTexture({width, height});
}

// The canvas keeps images bottom-up, and these passes keep the row order.
QImage imageOf(const std::shared_ptr<mtl::Texture>& texture) {
    // mirrored(false, true) flips the rows top to bottom.
    return qmbench::pictureOf(texture).mirrored(false, true);
}

// Commits an empty command buffer on the shared queue and waits for it; because a Metal queue runs
// its buffers in commit order, earlier GPU work is done once this returns.
void finish() {
    auto done = context->commandQueue->makeCommandBuffer();
    done->commit();
    done->waitUntilCompleted();
}

// Pictures side by side on a checkerboard (so transparency shows), with a
// caption under each.
void writeStrip(const fs::path& path, const std::vector<std::pair<QImage, std::string>>& pictures) {
    // Gap is the margin around and between pictures; caption is the height of the text line under
    // them.
    const int gap = 8, caption = 22;
    // Starting at gap and adding gap after each picture leaves a margin on both the left and the
    // right.
    int width = gap, height = 0;
    for (const auto& [image, text] : pictures) {
        width += image.width() + gap;
        height = std::max(height, image.height());
    }
    // Room for the tallest picture, its caption and a gap above and below.
    QImage strip(width, height + caption + 2 * gap, QImage::Format_ARGB32);
    strip.fill(Qt::white);
    QPainter painter(&strip);
    int x = gap;
    for (const auto& [image, text] : pictures) {
        // Draws 8-pixel cells, alternating by the parity of (cx + cy) / 8, so the cell at (8, 0)
        // is the darker grey; the min() calls clip the last row and column to the picture's edge.
        for (int cy = 0; cy < image.height(); cy += 8) {
            for (int cx = 0; cx < image.width(); cx += 8) {
                painter.fillRect(x + cx, gap + cy, std::min(8, image.width() - cx), std::min(8, image.height() - cy),
                                 ((cx + cy) / 8) % 2 ? QColor(200, 200, 200) : QColor(240, 240, 240));
            }
        }
        painter.drawImage(x, gap, image);
        painter.setPen(Qt::black);
        // Captions sit below the tallest picture, so they all share one line.
        painter.drawText(x, gap + height + 4, image.width(), caption, Qt::AlignCenter, QString::fromStdString(text));
        x += image.width() + gap;
    }
    // Painting is ended before the strip is saved.
    painter.end();
    strip.save(QString::fromStdString(path.string()));
    std::printf("wrote %s\n", path.c_str());
}

// The move brush: one drag of `distance` pixels from `from` towards `to`, in
// steps of a finger's events, radius `radius`.
QImage meshWarp(const std::shared_ptr<mtl::Texture>& source, double fromX, double fromY, double toX, double toY,
                double radius, int events) {
    // Grid and drawing are both sized to the source in pixels, so the drag coordinates are pixels
    // too.
    auto renderer = std::make_shared<quillmoren::ReshapeRenderer>(context);
    const auto w = static_cast<double>(source->width()), h = static_cast<double>(source->height());
    renderer->configureGrid(w, h, w, h);
    // The straight drag is cut into `events` equal segments, each one updateGrid call from where
    // the last ended: with 4 events, 0 to 0.25, 0.25 to 0.5 and so on to the target point.
    for (int i = 0; i < events; ++i) {
        const double a = double(i) / events, b = double(i + 1) / events;
        renderer->updateGrid(fromX + (toX - fromX) * a, fromY + (toY - fromY) * a, fromX + (toX - fromX) * b,
                             fromY + (toY - fromY) * b, radius);
    }
    auto target = makeTexture(source->width(), source->height());
    // Rendered only after the whole drag has been applied to the grid.
    renderer->renderToTexture(target, source);
    finish();
    return imageOf(target);
}

QImage adjusted(const std::shared_ptr<mtl::Texture>& source, const AdjustValues& values) {
    quillmoren::AdjustRendererNew renderer(context);
    auto target = makeTexture(source->width(), source->height());
    renderer.renderToTexture(target, source, values, true);
    return imageOf(target);
}

QImage loupe(const std::shared_ptr<mtl::Texture>& source, const cg::Rect& region) {
    auto renderer = std::make_shared<quillmoren::RegionRenderer>(context);
    // A fixed 360 × 360 target, whatever the region's size.
    auto target = makeTexture(360, 360);
    renderer->renderRegion(target, source, region);
    finish();
    return imageOf(target);
}

}  // namespace

int main(int argc, char** argv) {
    qmbench::useBuiltBundle();
    // Set unconditionally, before QGuiApplication reads it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const fs::path portrait = argc > 1 ? fs::path(argv[1]) : qmtest::findPortrait();
    const fs::path out = argc > 2 ? fs::path(argv[2]) : qmbench::picturesFolder();
    QImage photo;
    if (portrait.empty() || !photo.load(QString::fromStdString(portrait.string()))) {
        std::fprintf(stderr, "no portrait: pass a photo, or %s\n", qmtest::missingPortraitMessage().c_str());
        return 1;
    }
    fs::create_directories(out);
    // Must be set before the first render below, which all use this global.
    context = qmbench::context();
    const auto source = qmbench::textureOf(photo);
    const double w = photo.width(), h = photo.height();

    // The move brush pushing the left cheek in, further each time, then a
    // wild drag across the face and out past the edge.
    const double cheekX = w * 0.36, cheekY = h * 0.48, radius = w * 0.12;
    // Pushes of 2, 5 and 10 % of the width, with more events for the longer drags.
    const QImage pushes[3] = {meshWarp(source, cheekX, cheekY, cheekX + w * 0.02, cheekY, radius, 4),
                              meshWarp(source, cheekX, cheekY, cheekX + w * 0.05, cheekY, radius, 8),
                              meshWarp(source, cheekX, cheekY, cheekX + w * 0.1, cheekY, radius, 16)};
    writeStrip(out / "mesh_warp_cheek.png",
               {{photo, "original"}, {pushes[0], "push 2 %"}, {pushes[1], "push 5 %"}, {pushes[2], "push 10 %"}});
    // The brush's neighbourhood at twice the size, to judge the fall-off.
    const QRect around(static_cast<int>(cheekX - radius * 1.5), static_cast<int>(cheekY - radius * 1.5),
                       static_cast<int>(radius * 3), static_cast<int>(radius * 3));
    auto zoom = [&](const QImage& image) { return image.copy(around).scaled(around.size() * 2); };
    writeStrip(out / "mesh_warp_cheek_zoom.png", {{zoom(photo), "original"}, {zoom(pushes[1]), "push 5 %"},
                                                  {zoom(pushes[2]), "push 10 %"}});
    writeStrip(out / "mesh_warp_extremes.png",
               {{photo, "original"},
                {meshWarp(source, w * 0.5, h * 0.3, w * 0.5, h * 0.05, w * 0.2, 2), "forehead up, two events"},
                {meshWarp(source, w * 0.1, h * 0.5, -w * 0.3, h * 0.5, w * 0.15, 3), "out past the left edge"},
                {meshWarp(source, w * 0.3, h * 0.4, w * 0.9, h * 0.7, w * 0.08, 1), "one long jump"}});

    // Each slider's ends differ in one of the five positions only.
    struct Slider {
        const char* name;
        AdjustValues low, high;
    } sliders[] = {
        {"brightness", {0.9, 1, 1, 0, 0}, {1.1, 1, 1, 0, 0}},
        {"contrast", {1, 0.5, 1, 0, 0}, {1, 1.5, 1, 0, 0}},
        {"saturation", {1, 1, 0, 0, 0}, {1, 1, 2, 0, 0}},
        {"shadows", {1, 1, 1, -0.5, 0}, {1, 1, 1, 0.5, 0}},
        {"highlights", {1, 1, 1, 0, -0.5}, {1, 1, 1, 0, 0.5}},
    };
    for (const auto& s : sliders) {
        // v arrives by value, so each field is averaged into a copy; mid(s.low, {}) lies halfway
        // between the slider's end and a default-constructed AdjustValues, the one drawn as
        // resting.
        const auto mid = [](AdjustValues v, const AdjustValues& rest) {
            v.brightness = (v.brightness + rest.brightness) / 2;
            v.contrast = (v.contrast + rest.contrast) / 2;
            v.saturation = (v.saturation + rest.saturation) / 2;
            v.shadows = (v.shadows + rest.shadows) / 2;
            v.highlights = (v.highlights + rest.highlights) / 2;
            return v;
        };
        writeStrip(out / (std::string("adjust_") + s.name + ".png"),
                   {{adjusted(source, s.low), "lowest"},
                    {adjusted(source, mid(s.low, {})), "half low"},
                    {adjusted(source, {}), "resting"},
                    {adjusted(source, mid(s.high, {})), "half high"},
                    {adjusted(source, s.high), "highest"}});
    }
    writeStrip(out / "adjust_all_ends.png",
               {{photo, "original"},
                {adjusted(source, {1.05, 1.2, 1.3, 0.3, -0.3}), "a typical finish"},
                {adjusted(source, {1.1, 1.5, 2, 0.5, 0.5}), "all high"},
                {adjusted(source, {0.9, 0.5, 0, -0.5, -0.5}), "all low"}});

    // About 0.31, as a fraction of the image: the regions are centred over the face, half past the
    // left edge, and two thirds past the right edge and one third above the top.
    const double side = 120.0 / 390.0;  // the loupe's share of a phone-wide image
    writeStrip(out / "loupe.png", {{loupe(source, {0.5 - side / 2, 0.4 - side / 2, side, side}), "over the face"},
                                   {loupe(source, {-side / 2, 0.5, side, side}), "past the left edge"},
                                   {loupe(source, {1 - side / 3, -side / 3, side, side}), "past the top-right corner"}});
    return 0;
}
