// Writes before/after pictures of every effect at a few amounts, for looking
// at: a portrait (grace_hopper.jpg from Debian's python-matplotlib-data, which
// scripts/setup installs) and a fine grid, which shows any crease or fold.
//
//   bench_effect_pictures [portrait.jpg] [output folder]
//
// The output goes to build/pictures/ by default, one PNG per effect: the
// source with the control drawn on it, then the result at each amount.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Quillmoren/Canvas/ContextRenderer.h"
#include "Quillmoren/Canvas/Renderers/BreastRendererNew.h"
#include "Quillmoren/Canvas/Renderers/GrowRendererNew.h"
#include "Quillmoren/Canvas/Renderers/HipsRendererNew.h"
#include "Quillmoren/Canvas/Renderers/LipsRenderer.h"
#include "Quillmoren/Canvas/Renderers/ShrinkRendererNew.h"
#include "Quillmoren/Canvas/Renderers/SlimRenderer.h"
#include "Quillmoren/Canvas/Renderers/TallRenderer.h"
#include "Quillmoren/Canvas/Renderers/WaistRendererNew.h"
#include "bench/BenchSupport.h"
#include "platform/testing/Portrait.h"

namespace fs = std::filesystem;
using namespace quillmoren;
using TexturePtr = std::shared_ptr<mtl::Texture>;

namespace {

// Keeps the GPU context, the output folder and two source images of one size, the portrait and a
// grid drawn at the portrait's dimensions, so every effect's fractions land on the same pixels in
// both; write() renders one effect over both sources in turn.
class Pictures {
public:
    Pictures(const QImage& portrait, fs::path output) : output_(std::move(output)) {
        // Every renderer built through context() shares this one ContextRenderer, and target()
        // makes its textures from the same device.
        context_ = std::make_shared<ContextRenderer>(mtl::PixelFormat::bgra8Unorm, 1);
        // Both sources end up in Format_ARGB32, the format grid() draws in, so the two go through
        // upload() alike.
        sources_.push_back({"portrait", portrait.convertToFormat(QImage::Format_ARGB32)});
        sources_.push_back({"grid", grid(portrait.width(), portrait.height())});
    }

    // How one effect draws its control and renders at an amount into a
    // target of the canvas's size for that amount.
    struct Effect {
        std::string name;
        // One result panel per entry, in this order, after the marked-up source.
        std::vector<double> amounts;
        // Draws the control on the before panel; w and h are that image's size in pixels.
        std::function<void(QPainter&, double w, double h)> outline;
        // Returns a newly made texture; for tall and slim its size differs from the source's.
        std::function<TexturePtr(Pictures&, const TexturePtr& source, double amount)> render;
        // The part of the portrait to show enlarged as well (fractions: x, y, width, height).
        QRectF detail{0, 0, 0, 0};
    };

    // For each source writes one strip named after the effect and the source label; for the
    // portrait it also writes a second, enlarged strip when the effect has a non-empty detail.
    void write(const Effect& effect) {
        for (const auto& [label, image] : sources_) {
            auto source = upload(image);
            // A copy, because sources_ is read again by the next effect and the outline must not
            // stay on it.
            QImage before = image.copy();
            {
                // The painter lives only in this block, so its drawing is finished before the
                // panel is copied into the list below.
                QPainter painter(&before);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(QPen(QColor(255, 200, 0), 2));
                effect.outline(painter, image.width(), image.height());
            }
            std::vector<QImage> panels{before};
            for (double amount : effect.amounts)
                panels.push_back(download(effect.render(*this, source, amount)));
            const auto path = output_ / (effect.name + "-" + label + ".png");
            strip(panels).save(QString::fromStdString(path.string()));
            std::printf("%s\n", path.c_str());
            // The grid gets no detail strip, and an effect whose detail is the default empty
            // rectangle gets none either.
            if (label != "portrait" || effect.detail.isEmpty()) continue;
            // The same panels cropped to the detail (the same image area in
            // each, also where the effect changed the image's size) and enlarged.
            std::vector<QImage> details;
            for (const auto& panel : panels) {
                // Fractions are scaled by each panel's own size: a detail at x = 0.4 starts at
                // pixel 400 in a 1000-wide source but at 380 in a 950-wide slim result.
                const QRect area(static_cast<int>(effect.detail.x() * panel.width()),
                                 static_cast<int>(effect.detail.y() * panel.height()),
                                 static_cast<int>(effect.detail.width() * panel.width()),
                                 static_cast<int>(effect.detail.height() * panel.height()));
                // Crops of different pixel sizes are brought to one height of 400 so the strip's
                // panels line up.
                details.push_back(panel.copy(area).scaledToHeight(400, Qt::SmoothTransformation));
            }
            const auto detailPath = output_ / (effect.name + "-detail.png");
            strip(details).save(QString::fromStdString(detailPath.string()));
            std::printf("%s\n", detailPath.c_str());
        }
    }

    // The size is truncated after scaling, so 1000 × 1200 with a height factor of 1.05 gives 1000
    // × 1260.
    TexturePtr target(const TexturePtr& source, double widthFactor = 1, double heightFactor = 1) {
        auto d = mtl::TextureDescriptor::texture2DDescriptor(
            mtl::PixelFormat::bgra8Unorm,
            static_cast<std::size_t>(static_cast<double>(source->width()) * widthFactor),
            static_cast<std::size_t>(static_cast<double>(source->height()) * heightFactor), false);
        // Render target so a renderer can draw into it; shader read so it can be read back as a
        // picture.
        d.usage = mtl::TextureUsage::shaderRead | mtl::TextureUsage::renderTarget;
        return context_->device->makeTexture(d);
    }

    std::shared_ptr<ContextRenderer> context() const { return context_; }

private:
    // A fine grid of thin lines over soft colour bands.
    static QImage grid(int width, int height) {
        // Every 16th row and column, starting at 0, is a dark line; between them red rises from
        // 200 towards 240 across the width and green falls from 210 towards 170 down the height,
        // so halfway across red is 220.
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool line = x % 16 == 0 || y % 16 == 0;
                const int r = line ? 20 : 200 + (x * 40) / width, g = line ? 20 : 210 - (y * 40) / height;
                image.setPixel(x, y, qRgb(r, g, line ? 20 : 230));
            }
        }
        return image;
    }

    // The image as the canvas keeps it: BGRA, bottom row first.
    static TexturePtr upload(const QImage& image) { return qmbench::textureOf(image); }

    // A commit texture (rows top-down) as an image.
    static QImage download(const TexturePtr& texture) { return qmbench::pictureOf(texture); }

    // Lays the panels left to right with 8-pixel gaps; the strip is as tall as the tallest panel,
    // shorter ones leave the dark fill below them, and subtracting 8 drops the gap after the last
    // panel, which assumes at least one panel.
    static QImage strip(const std::vector<QImage>& panels) {
        int width = 0, height = 0;
        for (const auto& p : panels) width += p.width() + 8, height = std::max(height, p.height());
        QImage out(width - 8, height, QImage::Format_ARGB32);
        out.fill(QColor(40, 40, 40));
        QPainter painter(&out);
        int x = 0;
        for (const auto& p : panels) {
            painter.drawImage(x, 0, p);
            x += p.width() + 8;
        }
        return out;
    }

    std::shared_ptr<ContextRenderer> context_;
    std::vector<std::pair<std::string, QImage>> sources_;
    // Each effect's PNGs go straight into this folder.
    fs::path output_;
};

// Control geometry on the portrait, in fractions of the image.
struct Circle {
    double x, y, radius;  // y from the top; radius of the shorter side
};
struct Box {
    // Width and height are fractions of the image's width and height; rotation is in radians and
    // turns the box about its centre.
    double x, y, width, height, rotation;  // y from the top
};

void drawCircle(QPainter& p, double w, double h, const Circle& c) {
    // The radius is scaled by the shorter side, so 0.28 on a 1000 × 1200 image is 280 pixels.
    const double r = c.radius * std::min(w, h);
    p.drawEllipse(QPointF(c.x * w, c.y * h), r, r);
}
void drawBox(QPainter& p, double w, double h, const Box& b) {
    // The translate and rotate are undone by restore() so they don't carry over to later drawing
    // on the same painter.
    p.save();
    p.translate(b.x * w, b.y * h);
    p.rotate(b.rotation * 180 / M_PI);
    p.drawRect(QRectF(-b.width * w / 2, -b.height * h / 2, b.width * w, b.height * h));
    p.restore();
}

// A square-ish area around a point, in fractions of an image of the given
// aspect ratio (width / height), `half` a fraction of the shorter side.
QRectF around(double x, double y, double half, double aspect) {
    // Converts the shorter-side fraction into each axis: with aspect 0.8 and half 0.2 the width
    // fraction is 0.2 and the height fraction 0.16; the result is clipped to the image, so near an
    // edge it comes out smaller and no longer square.
    const double hw = aspect >= 1 ? half / aspect : half, hh = aspect >= 1 ? half : half * aspect;
    return QRectF(x - hw, y - hh, 2 * hw, 2 * hh).intersected(QRectF(0, 0, 1, 1));
}

// The aspect ratio only sizes each effect's detail area.
std::vector<Pictures::Effect> effects(double aspect) {
    using Effect = Pictures::Effect;
    std::vector<Effect> list;
    // Head, eye and breast all render through BreastRendererNew with their own circle and amounts;
    // the detail spans 2.2 radii around the centre.
    auto circleEffect = [&](const std::string& name, Circle c, std::vector<double> amounts) {
        list.push_back({name, amounts, [c](QPainter& p, double w, double h) { drawCircle(p, w, h, c); },
                        [c](Pictures& pictures, const TexturePtr& source, double amount) {
                            // A new renderer is made for each amount rendered.
                            auto renderer = std::make_shared<BreastRendererNew>(pictures.context());
                            auto out = pictures.target(source);
                            renderer->renderToTexture(out, source, false, {c.x, c.y}, c.radius, amount);
                            return out;
                        },
                        around(c.x, c.y, c.radius * 2.2, aspect)});
    };
    circleEffect("head", {0.5, 0.30, 0.28}, {0.6, 0.8, 1.2, 1.4});
    circleEffect("eye", {0.445, 0.342, 0.05}, {0.6, 1.2, 1.4});
    circleEffect("breast", {0.30, 0.80, 0.13}, {0.6, 1.4});
    // Shrink then grow, on the same circle, each at strengths 0.5 and 1.0.
    for (bool grow : {false, true}) {
        const Circle c{0.5, 0.40, 0.09};
        list.push_back({grow ? "grow" : "shrink",
                        {0.5, 1.0},
                        [c](QPainter& p, double w, double h) { drawCircle(p, w, h, c); },
                        [c, grow](Pictures& pictures, const TexturePtr& source, double strength) {
                            auto out = pictures.target(source);
                            if (grow) {
                                std::make_shared<GrowRendererNew>(pictures.context())
                                    ->renderToTexture(out, source, false, {c.x, c.y}, c.radius, strength);
                            } else {
                                std::make_shared<ShrinkRendererNew>(pictures.context())
                                    ->renderToTexture(out, source, false, {c.x, c.y}, c.radius, strength);
                            }
                            return out;
                        },
                        around(c.x, c.y, c.radius * 1.5, aspect)});
    }
    {
        const Box lips{0.505, 0.465, 0.18, 0.06, 0};
        list.push_back({"lips",
                        {0.5, 1.0},
                        [lips](QPainter& p, double w, double h) { drawBox(p, w, h, lips); },
                        [lips](Pictures& pictures, const TexturePtr& source, double amount) {
                            auto out = pictures.target(source);
                            // The lips renderer gets its centre's y as 1 - y, while the circle and
                            // box renderers get y as stored.
                            std::make_shared<LipsRenderer>(pictures.context())
                                ->renderToTexture(out, source, false, {lips.x, 1 - lips.y},
                                                  {lips.width, lips.height}, amount, 0.02, 1.0);
                            return out;
                        },
                        around(lips.x, lips.y, lips.width * 1.2, aspect)});
    }
    // Nose and both waists render with WaistRendererNew and hips with HipsRendererNew; the curve
    // is passed on as given, 0.064 for the nose and 0 for the others.
    auto boxEffect = [&](const std::string& name, Box b, double curve, bool hips) {
        list.push_back({name,
                        {0.5, 1.0},
                        [b](QPainter& p, double w, double h) { drawBox(p, w, h, b); },
                        [b, curve, hips](Pictures& pictures, const TexturePtr& source, double amount) {
                            auto out = pictures.target(source);
                            if (hips) {
                                std::make_shared<HipsRendererNew>(pictures.context())
                                    ->renderToTexture(out, source, false, {b.x, b.y}, {b.width, b.height},
                                                      b.rotation, amount, curve, 1.0);
                            } else {
                                std::make_shared<WaistRendererNew>(pictures.context())
                                    ->renderToTexture(out, source, false, {b.x, b.y}, {b.width, b.height},
                                                      b.rotation, amount, curve, 1.0);
                            }
                            return out;
                        },
                        around(b.x, b.y, std::max(b.width, b.height) * 1.3, aspect)});
    };
    boxEffect("nose", {0.51, 0.395, 0.13, 0.15, 0}, 0.064, false);
    boxEffect("waist", {0.5, 0.8, 0.5, 0.3, 0}, 0.0, false);
    // The same waist box as a box turned by 0.35 radians, about 20 degrees.
    boxEffect("waist-turned", {0.5, 0.7, 0.5, 0.3, 0.35}, 0.0, false);
    boxEffect("hips", {0.5, 0.85, 0.7, 0.2, 0}, 0.0, true);
    // The amounts are scale factors, and the target is sized by them: a 1000 × 1200 portrait
    // becomes 1000 × 1260 for tall at 1.05 and 950 × 1200 for slim at 0.95.
    auto lineEffect = [&](const std::string& name, double first, double second, bool tall) {
        list.push_back({name,
                        {0.95, 1.05},
                        [first, second, tall](QPainter& p, double w, double h) {
                            // Tall's two lines are horizontal at their fractions of the height
                            // from the top; slim's are vertical at fractions of the width.
                            if (tall) {
                                p.drawLine(QPointF(0, first * h), QPointF(w, first * h));
                                p.drawLine(QPointF(0, second * h), QPointF(w, second * h));
                            } else {
                                p.drawLine(QPointF(first * w, 0), QPointF(first * w, h));
                                p.drawLine(QPointF(second * w, 0), QPointF(second * w, h));
                            }
                        },
                        [first, second, tall](Pictures& pictures, const TexturePtr& source, double amount) {
                            if (tall) {
                                auto out = pictures.target(source, 1, amount);
                                std::make_shared<TallRenderer>(pictures.context())
                                    ->renderToTexture(out, source, false, first, second, amount);
                                return out;
                            }
                            auto out = pictures.target(source, amount, 1);
                            std::make_shared<SlimRenderer>(pictures.context())
                                ->renderToTexture(out, source, false, first, second, amount);
                            return out;
                        },
                        QRectF(0, 0, 1, 1)});
    };
    lineEffect("tall", 0.60, 0.95, true);
    // Neck is the tall stretch between two lines close together.
    lineEffect("neck", 0.53, 0.62, true);
    lineEffect("slim", 0.3, 0.7, false);
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    // An offscreen platform lets this run without a display; a value already in the environment is
    // kept, and it is set before QGuiApplication reads it.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qmbench::useBuiltBundle();
    QGuiApplication app(argc, argv);
    const fs::path portraitPath = argc > 1 ? fs::path(argv[1]) : qmtest::findPortrait();
    const fs::path output = argc > 2 ? fs::path(argv[2]) : qmbench::picturesFolder();
    QImage portrait(QString::fromStdString(portraitPath.string()));
    // An empty path loads as a null image, so both cases end with the same message and exit code
    // 1.
    if (portraitPath.empty() || portrait.isNull()) {
        std::fprintf(stderr, "no portrait: pass a path, or %s\n", qmtest::missingPortraitMessage().c_str());
        return 1;
    }
    // Created before any picture is saved, including any missing parent folders.
    fs::create_directories(output);
    Pictures pictures(portrait, output);
    for (const auto& effect : effects(static_cast<double>(portrait.width()) / portrait.height()))
        pictures.write(effect);
    return 0;
}
