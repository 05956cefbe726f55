// The photo paths around the crop screen, against a memory copy of their
// result's bytes (and cv::remap of the equivalent map) in the same run, on
// one thread and on every core, for a camera's JPEG of 12 and of 16 MP shot
// with orientation right (EXIF 6), read from a file:
//   - libjpeg-turbo decoding the file row by row into one small buffer, as
//     djpeg does to /dev/null: the codec's own speed, the decoder's anchor;
//   - the decoder on the file (pixels as stored), the photo-choice screen's
//     upright redraw of the picked image at its size in points (an exact
//     pixel permutation), the fit of an upright photo to 4000 points, the
//     whole preparation of the pick (the decode, then the fit, which draws
//     the photo upright itself), and all that with the crop screen made,
//     laid out in a phone's window and painted;
//   - that crop screen alone, for a prepared 3000 × 4000 photo;
//   - the image cropping under the crop screen's cut at zoom 2: the middle
//     quarter of a 4000 × 3000 image (CropCutBench measures the whole cut).
// Below the table: the decoder over the codec, the pick over the decoder,
// and the peak memory of one pick beside the bitmaps it keeps.
// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

#include "PeakMemory.h"
#include "Quillmoren/App/AdViewController.h"
#include "Quillmoren/App/Resolver.h"
#include "Quillmoren/App/WelcomeViewController.h"
#include "Quillmoren/Canvas/Shared/ImageHelpers.h"
#include "bench/BenchSupport.h"
#include "platform/sdk/AppServices.h"
#include "platform/testing/Harness.h"
#include "platform/ui/ImageFiles/ImageDecoder.h"
#include "platform/ui/Window.h"

namespace {

using qmbench::PixelSize;
using quillmoren::WelcomeViewController;

constexpr PixelSize shots[] = {{4032, 3024}, {4608, 3456}};

// The shot as a camera writes it: a JPEG with an EXIF orientation of 6
// (turn right to show), in an APP1 segment right after the start marker.
QByteArray shotBytes(PixelSize size) {
    QByteArray jpeg = qmbench::jpegBytes(qmbench::photoPicture(size), 90);
    const char exif[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12,
                         0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    QByteArray segment("\xFF\xE1", 2);
    segment.append(static_cast<char>(0)).append(static_cast<char>(sizeof exif + 2)).append(exif, sizeof exif);
    jpeg.insert(2, segment);
    return jpeg;
}

// The shot's file, written once per size into a folder that lives as long as the run.
std::string shotFile(PixelSize size) {
    static QTemporaryDir folder;
    const QString path = folder.filePath(QString::fromStdString(size.label() + ".jpg"));
    if (!QFile::exists(path)) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(shotBytes(size));
    }
    return path.toStdString();
}

// libjpeg-turbo's decode of the file into a band of rows it reuses, in the
// decoder's pixel layout: nothing kept, as djpeg writing to /dev/null.
void decodeToRows(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return;
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, in);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    std::vector<JSAMPLE> band(static_cast<std::size_t>(info.output_width) * 4 * 16);
    JSAMPROW rows[16];
    for (int i = 0; i < 16; ++i) rows[i] = band.data() + static_cast<std::size_t>(i) * info.output_width * 4;
    while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, rows, 16);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(in);
}

PixelSize turned(PixelSize size) { return {size.height, size.width}; }
// Upright and fitted to 4000 points: 3000 × 4000 for a 4 : 3 shot.
PixelSize fitted(PixelSize) { return {3000, 4000}; }

// A quarter turn clockwise, for the remap anchor.
qmbench::Sampler quarterTurn(PixelSize source) {
    const auto w = static_cast<float>(source.width), h = static_cast<float>(source.height);
    return [w, h](float u, float v, float& x, float& y) {
        x = v * w;
        y = (1.0f - u) * h;
    };
}

// The crop screen made for a prepared photo, shown in a phone's window and
// painted once; with the photo's file, the pick as the photo-choice screen
// makes it up to there.
class CropScreen {
public:
    explicit CropScreen(std::string path) : path_(std::move(path)) {}
    explicit CropScreen(std::shared_ptr<ui::Image> prepared) : prepared_(std::move(prepared)) {}

    void operator()() {
        auto photo = prepared_ ? prepared_
                               : WelcomeViewController::preparedPhoto(ui::ImageDecoder::decodeFile(path_).image);
        window_->setRootViewController(resolver_->makeCrop(photo, {}));
        window_->layoutIfNeeded();
        benchmark::DoNotOptimize(window_->snapshot());
    }

private:
    std::string path_;
    std::shared_ptr<ui::Image> prepared_;
    std::shared_ptr<quillmoren::Resolver> resolver_ = std::make_shared<quillmoren::Resolver>();
    std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(cg::Rect{0, 0, 390, 844});
};

void registerPasses() {
    for (const PixelSize shot : shots) {
        qmbench::registerPass({.name = "libjpeg-turbo to rows",
                               .sources = {shot},
                               .make = [](PixelSize source, PixelSize) -> std::function<void()> {
                                   const std::string path = shotFile(source);
                                   return [=] { decodeToRows(path); };
                               }});
        qmbench::registerPass({.name = "pick decode (right)",
                               .sources = {shot},
                               .make = [](PixelSize source, PixelSize) -> std::function<void()> {
                                   const std::string path = shotFile(source);
                                   return [=] { benchmark::DoNotOptimize(ui::ImageDecoder::decodeFile(path)); };
                               }});
        qmbench::registerPass({.name = "pick upright redraw",
                               .sources = {shot},
                               .target = turned,
                               .shape = {.fill = true, .map = quarterTurn},
                               .make = [](PixelSize source, PixelSize) -> std::function<void()> {
                                   auto picked = ui::ImageDecoder::decodeFile(shotFile(source)).image;
                                   return [=] { benchmark::DoNotOptimize(WelcomeViewController::uprightPhoto(picked)); };
                               }});
        qmbench::registerPass({.name = "pick fit to 4000",
                               .sources = {turned(shot)},
                               .target = fitted,
                               .make = [](PixelSize source, PixelSize) -> std::function<void()> {
                                   auto upright = ui::Image::make(cg::imageFromQImage(qmbench::photoPicture(source)));
                                   return [=] { benchmark::DoNotOptimize(quillmoren::scaledToFit(upright, 4000)); };
                               }});
        qmbench::registerPass({.name = "pick whole",
                               .sources = {shot},
                               .target = [](PixelSize source) { return fitted(turned(source)); },
                               .shape = {.fill = true, .map = quarterTurn},
                               .make = [](PixelSize source, PixelSize) -> std::function<void()> {
                                   const std::string path = shotFile(source);
                                   return [=] {
                                       auto picked = ui::ImageDecoder::decodeFile(path).image;
                                       benchmark::DoNotOptimize(WelcomeViewController::preparedPhoto(picked));
                                   };
                               }});
        qmbench::registerPass({.name = "pick to crop screen",
                               .sources = {shot},
                               .target = [](PixelSize source) { return fitted(turned(source)); },
                               .shape = {.fill = true, .map = quarterTurn},
                               .make = [](PixelSize source, PixelSize) -> std::function<void()> {
                                   return CropScreen(shotFile(source));
                               }});
    }
    qmbench::registerPass({.name = "crop screen painted",
                           .sources = {fitted(turned(shots[0]))},
                           .make = [](PixelSize source, PixelSize) -> std::function<void()> {
                               return CropScreen(ui::Image::make(cg::imageFromQImage(qmbench::photoPicture(source))));
                           }});
    qmbench::registerPass(
        {.name = "image crop, middle quarter",
         .sources = {qmbench::kPhoto},
         .target = [](PixelSize source) { return PixelSize{source.width / 2, source.height / 2}; },
         .shape = {.fill = true,
                   .map =
                       [](PixelSize source) -> qmbench::Sampler {
                           const auto w = static_cast<float>(source.width), h = static_cast<float>(source.height);
                           return [w, h](float u, float v, float& x, float& y) {
                               x = (0.25f + 0.5f * u) * w;
                               y = (0.25f + 0.5f * v) * h;
                           };
                       }},
         .make = [](PixelSize source, PixelSize) -> std::function<void()> {
             auto image = cg::imageFromQImage(qmbench::photoPicture(source));
             const cg::Rect middle(static_cast<double>(source.width) / 4, static_cast<double>(source.height) / 4,
                                   static_cast<double>(source.width) / 2, static_cast<double>(source.height) / 2);
             return [=] { benchmark::DoNotOptimize(image->cropping(middle)); };
         }});
}

// ---- Below the table ----

// The median of a row's benchmark, or 0 when it did not run.
double medianOf(const std::string& pass, PixelSize size, const std::string& threads) {
    const auto& times = qmbench::measuredTimes();
    const auto found = times.find(pass + " " + size.label() + " " + threads);
    return found == times.end() || found->second.empty() ? 0 : qmbench::medianOf(found->second);
}

void printRatio(const char* what, double numerator, double denominator) {
    if (numerator > 0 && denominator > 0) std::printf("  %-62s %6.2f\n", what, numerator / denominator);
}

// The peak resident memory one pick adds, beside the bitmaps it keeps at
// its peak: the decoded photo and its upright copy. Measured in a child
// process made before anything else runs, so that no memory kept from
// earlier work hides a part of the peak.
void printPickMemory(PixelSize shot) {
    const std::string path = shotFile(shot);
    std::fflush(stdout);
    const pid_t child = fork();
    if (child != 0) {
        waitpid(child, nullptr, 0);
        return;
    }
    const qmtest::PeakMemoryGrowth growth;
    {
        auto picked = ui::ImageDecoder::decodeFile(path).image;
        auto prepared = WelcomeViewController::preparedPhoto(picked);
    }
    const auto peak = growth.megabytes();
    const double kept = static_cast<double>(shot.bytes() + fitted(shot).bytes()) / (1024 * 1024);
    std::printf("  pick of %-21s peak +%lld MB; decoded + upright copy (fitted) %.0f MB\n", shot.label().c_str(),
                static_cast<long long>(peak),
                kept);
    std::fflush(stdout);
    _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    qmbench::prepare(argv);
    // Headless: the crop screen lays out its text without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const qmtest::Harness harness;
    sdk::AppServices::configure();
    std::printf("photo pick memory:\n");
    for (const PixelSize shot : shots) printPickMemory(shot);
    registerPasses();
    const int status = qmbench::runAndPrintTable(argc, argv);
    std::printf("\nphoto pick, medians of the same run:\n");
    const std::string all = std::to_string(qmbench::allThreads());
    for (const PixelSize shot : shots) {
        const std::string size = shot.label();
        printRatio(("decoder ÷ libjpeg-turbo to rows, " + size + ", 1 thread").c_str(),
                   medianOf("pick decode (right)", shot, "1"), medianOf("libjpeg-turbo to rows", shot, "1"));
        printRatio(("pick to crop screen ÷ decoder, " + size + ", " + all + " threads").c_str(),
                   medianOf("pick to crop screen", shot, all), medianOf("pick decode (right)", shot, all));
    }
    return status;
}
