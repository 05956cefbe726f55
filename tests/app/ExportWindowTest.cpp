// The export screen in a window on the X server: five quick clicks on Save
// while its write is under way give one file and one alert, the screen
// showing that it is busy meanwhile; after OK the next click saves again.
// A save into a read-only album folder is refused with its alert. The stages
// go to build/snapshots/export-window-*.png.
//
// It saves a 1 MP photo with the work held until the pictures are taken;
// with QM_SAVE_MEGAPIXELS=16 in the environment it saves a 4000 × 4000 photo
// instead and photographs the busy look while the real encoding runs.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Quillmoren/App/ExportViewController.h"
#include "Quillmoren/App/Resolver.h"
#include "platform/cg/ColorSpace.h"
#include "platform/cg/Image.h"
#include "platform/ns/WorkerQueue.h"
#include "platform/sdk/AppServices.h"
#include "platform/testing/FreshPreferences.h"
#include "platform/testing/Harness.h"
#include "platform/testing/RealWindow.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/TemporaryPictures.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controllers/AlertController.h"
#include "platform/ui/Controllers/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/app/WindowSteps.h"

namespace quillmoren {
namespace {

namespace fs = std::filesystem;

constexpr cg::Size windowSize{390, 844};

// A `side` × `side` photo, shaded with a little noise, as a committed picture
// is laid out (B, G, R, X).
std::shared_ptr<ui::Image> photoOfSide(std::size_t side) {
    std::mt19937 random(11);
    std::vector<std::uint8_t> bytes(side * side * 4);
    for (std::size_t y = 0; y < side; ++y)
        for (std::size_t x = 0; x < side; ++x) {
            std::uint8_t* p = &bytes[(y * side + x) * 4];
            p[0] = std::uint8_t(x * 200 / side + random() % 6);
            p[1] = std::uint8_t(y * 180 / side + random() % 6);
            p[2] = std::uint8_t(120 + (x + y) * 100 / (2 * side));
            p[3] = 255;
        }
    return ui::Image::make(cg::Image::make(
        side, side, 8, 32, side * 4, cg::ColorSpace::deviceRGB(),
        cg::BitmapInfo::make(cg::ImageAlphaInfo::noneSkipFirst, cg::BitmapInfo::byteOrder32Little),
        std::move(bytes)));
}

// Makes the album folder read-only as the machine allows: a read-only file
// system mounted on it where the process may mount (root writes into a
// folder whatever its mode says), else the folder's mode. `message` is what
// the screen then says; `unavailable` why neither could be done.
class ReadOnlyAlbum {
public:
    explicit ReadOnlyAlbum(const std::string& folder) : folder_(folder) {
        fs::create_directories(folder);
        if (::mount("quillmoren-read-only", folder.c_str(), "tmpfs",
                    MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=64k") == 0) {
            mounted_ = true;
            message = "The folder " + folder + " cannot be written, so your photo was not saved.";
        } else if (::geteuid() != 0) {
            ::chmod(folder.c_str(), 0555);
            message = ExportViewController::warningMessage;
        } else {
            unavailable = "root may neither mount here nor be kept out of a folder by its mode";
        }
    }
    ~ReadOnlyAlbum() {
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        } else {
            ::chmod(folder_.c_str(), 0755);
        }
    }
    ReadOnlyAlbum(const ReadOnlyAlbum&) = delete;
    ReadOnlyAlbum& operator=(const ReadOnlyAlbum&) = delete;

    std::string message;
    std::string unavailable;

private:
    std::string folder_;
    bool mounted_ = false;
};

// The editor's part: it would dismiss the screen on close.
class EditorStandIn : public ExportViewControllerDelegate {
public:
    void exportViewControllerDidClose(const std::shared_ptr<ui::ViewController>&) override {}
};

class ExportWindowTest : public qmtest::HarnessTest {
protected:
    void SetUp() override {
        const std::string unavailable = qmtest::RealWindow::unavailableReason();
        ASSERT_TRUE(unavailable.empty()) << unavailable;
        const char* megapixels = std::getenv("QM_SAVE_MEGAPIXELS");
        big = megapixels && std::string(megapixels) == "16";
        sdk::AppServices::configure();
        auto& history = *resolver->globalHistoryProvider;
        history.add(photoOfSide(big ? 4000 : 1000));
        history.add(photoOfSide(big ? 4000 : 1000));
    }
    void write(const QImage& image, const std::string& name) {
        EXPECT_FALSE(qmtest::writeSnapshot(image, "export-window-" + name).empty()) << name;
    }
    std::size_t albumFiles() const {
        if (!fs::is_directory(pictures.albumPath())) return 0;
        const auto entries = fs::directory_iterator(pictures.albumPath());
        return std::size_t(std::distance(fs::begin(entries), fs::end(entries)));
    }

    bool big = false;
    qmtest::FreshPreferences preferences;
    qmtest::TemporaryPictures pictures;
    std::shared_ptr<Resolver> resolver = std::make_shared<Resolver>();
    std::shared_ptr<EditorStandIn> editor = std::make_shared<EditorStandIn>();
};

TEST_F(ExportWindowTest, FiveQuickClicksOnSaveGiveOneFileAndOneAlertAndAfterOkTheNextClickSavesAgain) {
    const auto navigation = resolver->makeExport(editor);
    const auto screen = std::dynamic_pointer_cast<ExportViewController>(navigation->viewControllers().front());
    ASSERT_TRUE(screen);
    qmtest::RealWindow real(harness, windowSize, navigation);
    const auto alert = [&] { return std::dynamic_pointer_cast<ui::AlertController>(screen->presentedViewController()); };

    {
        std::optional<ns::WorkerQueue::HoldForTesting> held;
        if (!big) held.emplace();
        for (int i = 0; i < 5; ++i) qmtest::click(real, *screen->saveButton);
        real.advance(ui::BusyIndicator::delay);
        ASSERT_TRUE(screen->saving) << "the write is under way";
        EXPECT_TRUE(screen->saving->isShowing());
        EXPECT_FALSE(screen->saveButton->isEnabled());
        write(real.grab(), big ? "1-saving-16mp" : "1-saving");
        EXPECT_FALSE(alert());
    }
    qmtest::TemporaryPictures::finishWrites();
    real.advance(1);
    EXPECT_EQ(albumFiles(), 1u);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), "Success");
    EXPECT_TRUE(screen->saveButton->isEnabled());
    write(real.grab(), "2-one-alert");
    qmtest::click(real, *alert()->actionButtons().at(0));
    real.advance(1);
    EXPECT_FALSE(alert()) << "one write, one alert";

    qmtest::click(real, *screen->saveButton);
    qmtest::TemporaryPictures::finishWrites();
    real.advance(1);
    EXPECT_EQ(albumFiles(), 2u);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), "Success");
    write(real.grab(), "3-second-save");
}

TEST_F(ExportWindowTest, ASaveIntoAReadOnlyAlbumFolderIsRefusedWithItsAlert) {
    ReadOnlyAlbum readOnly(pictures.albumPath());
    if (!readOnly.unavailable.empty()) GTEST_SKIP() << readOnly.unavailable;
    const auto navigation = resolver->makeExport(editor);
    const auto screen = std::dynamic_pointer_cast<ExportViewController>(navigation->viewControllers().front());
    ASSERT_TRUE(screen);
    qmtest::RealWindow real(harness, windowSize, navigation);

    qmtest::click(real, *screen->saveButton);
    qmtest::TemporaryPictures::finishWrites();
    real.advance(1);
    const auto alert = std::dynamic_pointer_cast<ui::AlertController>(screen->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Warning");
    EXPECT_EQ(alert->message(), readOnly.message);
    EXPECT_EQ(albumFiles(), 0u);
    write(real.grab(), "4-read-only-album");
}

}  // namespace
}  // namespace quillmoren
