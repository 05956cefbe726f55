// How soon a save that cannot succeed is told. The export screen holds a
// 16 MP photo (4608 × 3456, as a commit lays it out), headless on the
// virtual clock; each row times Save tapped until its alert is up, beside
// the anchor measured in the same run: the same save into a folder that
// takes it (encode and write).
//
//   read-only   the album folder on a read-only file system
//   full disk   the album folder on a file system of 1 MB
//   room        the album folder on a file system of 20 MB, more than the
//               photo's PNG takes: saved, the alert is the success one
//
// Both are small file systems mounted on the album folder where the process
// may mount (as root). Elsewhere the read-only folder is the folder's mode
// (which root ignores: the row is left out) and the full disk is the room
// the writer is told of (NewFileWriter::FreeSpaceForTesting); the row says
// so. Aim: a refusal within 100 ms.
// Run: build-release/bench/bench_SaveRefusal.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Quillmoren/App/ExportViewController.h"
#include "Quillmoren/Services/AdProvider.h"
#include "bench/BenchSupport.h"
#include "platform/cg/ColorSpace.h"
#include "platform/sdk/AppServices.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TemporaryPictures.h"
#include "platform/testing/TouchInjector.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controllers/AlertController.h"
#include "platform/ui/Controllers/NavigationController.h"
#include "platform/ui/ImageFiles/NewFileWriter.h"
#include "platform/ui/Window.h"

namespace {

using namespace quillmoren;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kRepetitions = 5;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::shared_ptr<ui::Image> committedPhoto() {
    const qmbench::PixelSize size = qmbench::ofMegapixels(16);
    return ui::Image::make(cg::Image::make(
        size.width, size.height, 8, 32, size.width * 4, cg::ColorSpace::deviceRGB(),
        cg::BitmapInfo::make(cg::ImageAlphaInfo::noneSkipFirst, cg::BitmapInfo::byteOrder32Little),
        qmbench::photoBytes(size)));
}

// A file system mounted on a folder while it lives; `mounted` says whether
// the process could.
class Mount {
public:
    Mount(const std::string& folder, unsigned long flags, const std::string& options) : folder_(folder) {
        fs::create_directories(folder);
        mounted = ::mount("quillmoren-bench", folder.c_str(), "tmpfs",
                          flags | MS_NOSUID | MS_NODEV | MS_NOEXEC, options.c_str()) == 0;
    }
    ~Mount() {
        if (mounted) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    bool mounted = false;

private:
    std::string folder_;
};

class ExportScreen {
public:
    ExportScreen() {
        sdk::AppServices::configure();
        auto history = std::make_shared<HistoryProvider>();
        history->add(committedPhoto());
        screen_ = std::make_shared<ExportViewController>(
            std::make_shared<ExportViewModel>(history, std::make_shared<EventProvider>(),
                                              std::make_shared<AdProvider>()),
            std::make_shared<ExportViewWireframe>(nullptr));
        window_->setRootViewController(std::make_shared<ui::NavigationController>(screen_));
        window_->makeKeyAndVisible();
        settle();
    }

    const qmtest::TemporaryPictures& pictures() const { return pictures_; }

    // Save tapped until its alert is up, in ms; `title` is the alert's.
    double save(std::string& title) {
        const auto start = Clock::now();
        fingers_.tap(*screen_->saveButton);
        std::shared_ptr<ui::AlertController> alert;
        while (!(alert = std::dynamic_pointer_cast<ui::AlertController>(screen_->presentedViewController())))
            harness_.finishBackgroundWork();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        title = alert->title().value_or("");
        settle();
        fingers_.tap(*alert->actionButtons().at(0));
        settle();
        if (fs::is_directory(pictures_.albumPath()))
            for (const auto& entry : fs::directory_iterator(pictures_.albumPath())) fs::remove(entry.path());
        return ms;
    }

    // The median of the repetitions; `asExpected` says whether every alert
    // had the title.
    double medianSave(const std::string& expectedTitle, bool& asExpected) {
        std::vector<double> runs;
        asExpected = true;
        for (int i = 0; i < kRepetitions; ++i) {
            std::string title;
            runs.push_back(save(title));
            asExpected = asExpected && title == expectedTitle;
        }
        return median(runs);
    }

private:
    void settle() {
        harness_.finishBackgroundWork();
        harness_.advance(1);
        harness_.finishBackgroundWork();
    }

    qmtest::Harness harness_;
    qmtest::TemporaryPictures pictures_;
    std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(cg::Rect{0, 0, 390, 844});
    qmtest::TouchInjector fingers_{*window_};
    std::shared_ptr<ExportViewController> screen_;
};

void printLoad(const char* when) {
    std::ifstream loadavg("/proc/loadavg");
    std::string text;
    std::getline(loadavg, text);
    std::printf("load %s: %s\n", when, text.c_str());
}

void printRow(const char* moment, double ms, double anchorMs, bool asExpected, const std::string& note) {
    std::printf("%-28s %8.1f ms  %-24s %8.1f ms  × %7.4f  %s%s\n", moment, ms, "save that succeeds",
                anchorMs, ms / anchorMs, note.c_str(), asExpected ? "" : "  (NOT AS EXPECTED)");
}

}  // namespace

int main(int argc, char** argv) {
    const auto app = qmbench::prepareHeadless(argc, argv);
    setvbuf(stdout, nullptr, _IONBF, 0);
    const auto size = qmbench::ofMegapixels(16);
    std::printf("SaveRefusal: %zu × %zu photo, Save tap until the alert, median of %d\n", size.width,
                size.height, kRepetitions);
    printLoad("before");

    ExportScreen screen;
    const std::string album = screen.pictures().albumPath();
    bool saved = false;
    const double anchor = screen.medianSave(ExportViewController::successTitle, saved);
    if (!saved) std::printf("the anchor's saves did not all succeed\n");

    {
        Mount readOnly(album, MS_RDONLY, "size=64k");
        if (readOnly.mounted) {
            bool refused = false;
            const double ms = screen.medianSave(ExportViewController::warningTitle, refused);
            printRow("refused: read-only folder", ms, anchor, refused,
                     "a read-only file system; aim ≤ 100 ms");
        } else if (::geteuid() != 0) {
            ::chmod(album.c_str(), 0555);
            bool refused = false;
            const double ms = screen.medianSave(ExportViewController::warningTitle, refused);
            ::chmod(album.c_str(), 0755);
            printRow("refused: read-only folder", ms, anchor, refused, "the folder's mode; aim ≤ 100 ms");
        } else {
            std::printf("refused: read-only folder      left out: root may not mount here\n");
        }
    }
    // A file system of `room` bytes on the album (or, where none can be
    // mounted, that room told to the writer), and the median Save on it.
    const auto saveWithRoom = [&](std::uint64_t room, const char* mountSize, const std::string& title,
                                  const char* moment, const std::string& aim) {
        Mount disk(album, 0, mountSize);
        std::optional<ui::NewFileWriter::FreeSpaceForTesting> told;
        if (!disk.mounted) told.emplace(room);
        bool asExpected = false;
        const double ms = screen.medianSave(title, asExpected);
        printRow(moment, ms, anchor, asExpected,
                 (disk.mounted ? "a file system of " : "room told: ") + std::to_string(room / 1000000) + " MB" + aim);
    };
    saveWithRoom(1000000, "size=1m", ExportViewController::warningTitle, "refused: full disk", "; aim ≤ 100 ms");
    saveWithRoom(20000000, "size=20m", ExportViewController::successTitle, "saved: 20 MB of room", "");
    printLoad("after");
    return 0;
}
