/*
 * Exercises the export screen through a real window: the content view's two layouts and their
 * frames, the save and share buttons with their alerts, haptics and logged events, the wording of
 * failed saves, and closing through the presenting editor. The fixture presents `EditorStandIn`
 * full screen over `welcome`; each test then fills the history with `fillHistory` before calling
 * `open`, because the screen takes its before and current images from the history as it comes up.
 * Writes to the album run on a worker queue, so tests call `finishWrites` and `settle` before
 * looking for the outcome alert or the written files.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Quillmoren/App/ExportViewController.h"
#include "platform/cg/qt/QImageBridge.h"
#include "platform/ns/Coder.h"
#include "platform/ns/WorkerQueue.h"
#include "platform/testing/GeometryChecks.h"
#include "platform/testing/Portrait.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/SnapshotPixels.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controllers/AlertController.h"
#include "platform/ui/Photos/ActivityViewController.h"
#include "tests/Quillmoren/App/ScreensTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

namespace fs = std::filesystem;
using Style = ExportContentViewStyle;

// A picture of `w` × `h` points at scale 1 in one colour, with a darker
// frame one pixel wide so that its edges show in pictures.
std::shared_ptr<ui::Image> picture(int w, int h, QColor colour) {
    // The whole image is first filled with the darker colour, then the loops repaint every pixel
    // except the outer ring; for 300 × 400 that leaves a 298 × 398 interior, and a side below 3
    // leaves no interior at all.
    QImage pixels(w, h, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(colour.darker(200));
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x) pixels.setPixelColor(x, y, colour);
    return ui::Image::make(cg::imageFromQImage(pixels));
}

// What the editor does with the export screen: it presents it full screen
// and dismisses it when told that it closed.
class EditorStandIn : public ui::ViewController, public ExportViewControllerDelegate {
public:
    // Counts each call so tests can check that close reached the editor exactly once, then
    // dismisses the controller it was handed.
    void exportViewControllerDidClose(const std::shared_ptr<ui::ViewController>& controller) override {
        ++closes;
        controller->dismiss(true);
    }
    int closes = 0;
};

class ExportViewControllerTest : public ScreenFlowTest {
protected:
    // Presents the editor without animation and settles, so every test starts with the editor on
    // screen and ready to present the export navigation over it.
    ExportViewControllerTest() {
        editor->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
        welcome->present(editor, false);
        settle();
    }
    // A session whose first image is `before` and whose current one is `after`.
    void fillHistory(std::shared_ptr<ui::Image> before, std::shared_ptr<ui::Image> after) {
        // Clearing first keeps entries from earlier calls out; the two adds leave `before` at
        // index 0 and `after` as the current, last entry.
        auto& history = *resolver->globalHistoryProvider;
        history.removeAll();
        history.add(std::move(before));
        history.add(std::move(after));
    }
    // The export screen presented by the editor, once on screen.
    void open() {
        // A failed `ASSERT_TRUE` below returns only from this helper, so `screen` may then stay
        // null in the calling test.
        navigation = resolver->makeExport(editor);
        navigation->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
        ASSERT_TRUE(editor->present(navigation, true));
        settle();
        // The cast yields null if the navigation's first controller is not an export screen, which
        // later dereferences of `screen` would not survive.
        screen = std::dynamic_pointer_cast<ExportViewController>(navigation->viewControllers().front());
    }
    // Reads the content view's model value, which changes at once on a tap even while the layers
    // are still animating.
    Style style() const { return screen->contentView->style; }
    std::shared_ptr<ui::AlertController> alert() const {
        return qmtest::topPresented<ui::AlertController>(*window);
    }
    void answerAlert() {
        ASSERT_TRUE(alert());
        // Taps the first action button; every alert these tests reach has a single "OK" action.
        tap(*alert()->actionButtons().at(0));
    }
    std::vector<fs::path> albumFiles() const {
        std::vector<fs::path> files;
        // The album folder only exists after a first write, and `is_directory` is also false when
        // a plain file sits at that path, so both cases give an empty list.
        if (fs::is_directory(pictures.albumPath()))
            for (const auto& entry : fs::directory_iterator(pictures.albumPath()))
                files.push_back(entry.path());
        // `directory_iterator` gives no order, so the list is sorted to keep results stable
        // between runs.
        std::sort(files.begin(), files.end());
        return files;
    }
    void save() {
        tap(*screen->saveButton);
        qmtest::TemporaryPictures::finishWrites();
        settle();
    }

    std::shared_ptr<EditorStandIn> editor = std::make_shared<EditorStandIn>();
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ExportViewController> screen;
    // Both images are 3 : 4, so the before image fixes the frames and the current image fills them
    // exactly.
    std::shared_ptr<ui::Image> before = picture(300, 400, Qt::darkCyan);
    std::shared_ptr<ui::Image> after = picture(300, 400, QColor(220, 120, 40));
};

// Worked through for 300 × 400 in 390 × 600: single scales by min(1.3, 1.5) = 1.3 to 390 × 520,
// centred at y 40; double puts two 195-wide halves side by side, 260 high at y 170. A landscape
// 400 × 300 stacks them instead: 292.5 high each, starting at 7.5 and 300. The 40 × 40 current
// image never changes a frame; aspect gravity letterboxes it inside.
TEST(ExportContentViewTest, TheTwoLayoutsFitTheFramesToTheBeforeImageIn390By600) {
    struct Case {
        std::optional<cg::Size> before;
        Style style;
        cg::Rect original, relevant;
        double originalOpacity;
    };
    const Case cases[] = {
        {cg::Size{300, 400}, Style::singleLayout, {0, 40, 390, 520}, {0, 40, 390, 520}, 0},
        {cg::Size{300, 400}, Style::doubleLayout, {0, 170, 195, 260}, {195, 170, 195, 260}, 1},
        {cg::Size{400, 400}, Style::doubleLayout, {0, 202.5, 195, 195}, {195, 202.5, 195, 195}, 1},
        {cg::Size{400, 300}, Style::doubleLayout, {0, 7.5, 390, 292.5}, {0, 300, 390, 292.5}, 1},
        // Fitting 390 × 600 exactly: the tie goes to the height.
        {cg::Size{390, 600}, Style::singleLayout, {0, 0, 390, 600}, {0, 0, 390, 600}, 0},
    };
    qmtest::Harness harness;
    for (const Case& c : cases) {
        // Every case sets `before`, so dereferencing the optional is always defined here.
        SCOPED_TRACE(::testing::Message() << c.before->width << " x " << c.before->height);
        auto view = std::make_shared<ExportContentView>(cg::Rect{0, 0, 390, 600});
        view->setOriginalImage(
            picture(static_cast<int>(c.before->width), static_cast<int>(c.before->height), Qt::red));
        view->setRelevantImage(picture(40, 40, Qt::blue));
        view->style = c.style;
        view->layoutIfNeeded();
        qmtest::expectNear(view->originalLayer->frame(), c.original);
        qmtest::expectNear(view->relevantLayer->frame(), c.relevant);
        EXPECT_EQ(view->originalLayer->opacity(), c.originalOpacity);
        EXPECT_EQ(view->relevantLayer->opacity(), 1);
        EXPECT_EQ(view->originalLayer->contentsGravity(), ca::ContentsGravity::resizeAspect);
        EXPECT_EQ(view->relevantLayer->contentsGravity(), ca::ContentsGravity::resizeAspect);
    }
    // Without images neither layout touches the layers, in either style.
    for (const Style s : {Style::singleLayout, Style::doubleLayout}) {
        auto view = std::make_shared<ExportContentView>(cg::Rect{0, 0, 390, 600});
        view->style = s;
        view->layoutIfNeeded();
        for (const auto& layer : {view->originalLayer, view->relevantLayer}) {
            EXPECT_FALSE(layer->contents());
            EXPECT_EQ(layer->frame(), cg::Rect{});
        }
    }
}

TEST_F(ExportViewControllerTest, ALayoutChangeIsFinalInTheModelAtOnceAndAnimatesOnScreen) {
    fillHistory(before, after);
    open();
    EXPECT_EQ(screen->title(), "Export");
    EXPECT_EQ(style(), Style::singleLayout);
    EXPECT_EQ(screen->contentView->originalImage(), before);
    EXPECT_EQ(screen->contentView->relevantImage(), after);
    const cg::Rect single = screen->contentView->relevantLayer->frame();
    EXPECT_EQ(screen->singleButton->titleColor(ui::ControlState::normal),
              ui::AssetCatalog::color("app_acColor"));

    // The model's frame is final right after the tap, while the presentation layer is still moving
    // from the single frame towards it.
    finger.tap(*screen->beforeAfterButton);
    const auto& relevant = *screen->contentView->relevantLayer;
    const cg::Rect doubled = relevant.frame();
    EXPECT_EQ(style(), Style::doubleLayout);
    // Double halves the 390-point width, so the current image's frame is 195 wide and starts at x
    // 195.
    EXPECT_DOUBLE_EQ(doubled.width(), single.width() / 2);
    EXPECT_DOUBLE_EQ(doubled.minX(), 195);
    EXPECT_EQ(screen->contentView->originalLayer->opacity(), 1);
    EXPECT_EQ(screen->beforeAfterButton->titleColor(ui::ControlState::normal),
              ui::AssetCatalog::color("app_acColor"));
    EXPECT_EQ(screen->singleButton->titleColor(ui::ControlState::normal), ui::Color::white());
    // Fifty milliseconds into the move, the presentation width lies strictly between the double
    // and the single widths.
    harness.advance(0.05);
    const cg::Rect moving = relevant.presentation()->frame();
    EXPECT_GT(moving.width(), doubled.width());
    EXPECT_LT(moving.width(), single.width());
    harness.advance(1);
    qmtest::expectNear(relevant.presentation()->frame(), doubled);
}

// An alert or a share sheet over the screen keeps the chosen layout, while a full-screen cover
// that comes and goes resets it to single, and a freshly opened screen always starts in single.
TEST_F(ExportViewControllerTest, EachScreenStartsInSingleAndReturnsToItOnlyWhenItComesBackFullScreen) {
    fillHistory(before, after);
    open();
    tap(*screen->beforeAfterButton);
    tap(*screen->saveButton);  // an alert over it: no reappearance
    qmtest::TemporaryPictures::finishWrites();
    settle();
    // The success alert is answered before the next tap, so it is no longer on top when the share
    // sheet is presented.
    answerAlert();
    EXPECT_EQ(style(), Style::doubleLayout);
    tap(*screen->shareButton);  // the share sheet: none either
    const auto sheet = qmtest::topPresented<ui::ActivityViewController>(*window);
    ASSERT_TRUE(sheet);
    tap(*sheet->closeButton());
    EXPECT_EQ(style(), Style::doubleLayout);

    // A full-screen screen over it and away again: back to "SINGLE".
    auto cover = std::make_shared<ui::ViewController>();
    cover->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    ASSERT_TRUE(screen->present(cover, true));
    settle();
    cover->dismiss(true);
    settle();
    EXPECT_EQ(style(), Style::singleLayout);

    // A new export screen starts in "SINGLE" whatever the last one showed.
    tap(*screen->beforeAfterButton);
    // The left bar button closes the screen through the editor, so the following `open` builds a
    // new screen rather than reusing this one.
    tap(*navigation->navigationBar().leftButton());
    open();
    EXPECT_EQ(style(), Style::singleLayout);
}

// Each of two saves logs its event as the button is tapped, shows a success alert only once the
// write has finished, and plays a selection haptic, leaving two album files with the current
// image's pixels.
TEST_F(ExportViewControllerTest, SavingTwiceWritesTwoFilesOfTheCurrentPixelsEachWithItsSuccessAlert) {
    fillHistory(before, after);
    open();
    haptics.clear();
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        tap(*screen->saveButton);
        EXPECT_EQ(events("export_save"), n);  // logged before the outcome is known
        EXPECT_FALSE(alert());
        qmtest::TemporaryPictures::finishWrites();
        settle();
        ASSERT_TRUE(alert());
        EXPECT_EQ(alert()->title(), "Success");
        EXPECT_EQ(alert()->message(), "Image saved to photo library");
        ASSERT_EQ(alert()->actions().size(), 1u);
        EXPECT_EQ(alert()->actions()[0]->title(), "OK");
        EXPECT_EQ(alert()->actions()[0]->style(), ui::AlertAction::Style::default_);
        answerAlert();
        EXPECT_FALSE(alert());
    }
    EXPECT_EQ(haptics.played().size(), 2u);
    EXPECT_EQ(haptics.played()[0].kind, ui::FeedbackGenerator::Kind::selection);
    const auto files = albumFiles();
    ASSERT_EQ(files.size(), 2u);
    // Both sides are converted to RGB32 so that the comparison sees only the colours, whatever
    // format the written file decodes to.
    const QImage expected = cg::toQImage(*after->cgImage()).convertToFormat(QImage::Format_RGB32);
    for (const auto& file : files) {
        const QImage written(QString::fromStdString(file.string()));
        EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), expected) << file;
    }
}

// A plain file at the album's path makes the folder impossible to create; the save is still
// logged, a warning names the folder, and the blocking file is left as it was.
TEST_F(ExportViewControllerTest, AFailedWriteSaysWhatHappenedAndTheSaveIsStillLogged) {
    fillHistory(before, after);
    open();
    // The album's place is taken by a file: its folder cannot be made.
    std::ofstream(pictures.albumPath()) << "a file where the album belongs";
    save();
    EXPECT_EQ(events("export_save"), 1);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), "Warning");
    EXPECT_EQ(alert()->message(), "The folder " + pictures.albumPath() + " cannot be written, so your photo was not saved.");
    ASSERT_EQ(alert()->actions().size(), 1u);
    EXPECT_EQ(alert()->actions()[0]->title(), "OK");
    EXPECT_TRUE(fs::is_regular_file(pictures.albumPath()));
}

// The message depends on the error kind and on the folder: `folderNotWritable` with an empty
// folder gets its own "no Pictures folder" wording, and the "details" text shows up in none of the
// messages.
TEST(ExportSaveFailureTest, EachKindOfFailureHasItsOwnMessageAndARefusedPermissionKeepsTheAccessMessage) {
    using Kind = ui::PhotoAlbumError::Kind;
    const std::string folder = "/home/someone/Pictures/Quillmoren";
    struct Case {
        Kind kind;
        std::string folder, message;
    };
    for (const Case& c : {
             Case{Kind::accessDenied, folder, "Quillmoren requires access to gallery to save your photo"},
             Case{Kind::noSpace, folder, "There is no space left on the disk to save your photo (" + folder + ")."},
             Case{Kind::folderNotWritable, folder,
                  "The folder " + folder + " cannot be written, so your photo was not saved."},
             Case{Kind::folderNotWritable, "", "There is no Pictures folder to save your photo in."},
             Case{Kind::fileNotWritten, folder, "The file of your photo could not be written (" + folder + ")."},
         }) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(ExportViewController::saveFailureMessage({c.kind, c.folder, "details"}), c.message);
    }
}

// `kindOf` maps an errno and whether it arose inside the folder to a kind: EACCES in either place
// and EPERM give the access message, ENOSPC names the full disk with the folder, and EROFS gives
// the folder-not-writable wording.
TEST(ExportSaveFailureTest, TheSystemsRefusalsOfAccessShowTheAccessMessageWordForWordAndAFullDiskIsNamed) {
    const std::string folder = "/home/someone/Pictures/Quillmoren";
    struct Case {
        int error;
        bool inFolder;
        std::string message;
    };
    const std::string access = "Quillmoren requires access to gallery to save your photo";
    for (const Case& c : {
             Case{EACCES, true, access},
             Case{EACCES, false, access},
             Case{EPERM, true, access},
             Case{ENOSPC, true, "There is no space left on the disk to save your photo (" + folder + ")."},
             Case{EROFS, true, "The folder " + folder + " cannot be written, so your photo was not saved."},
         }) {
        SCOPED_TRACE(std::strerror(c.error));
        const ui::PhotoAlbumError error{ui::PhotoAlbumError::kindOf(c.error, c.inFolder), folder, "details"};
        EXPECT_EQ(ExportViewController::saveFailureMessage(error), c.message);
    }
}

TEST_F(ExportViewControllerTest, WhileItsWriteIsUnderWaySaveTakesNoTapAndEachWriteShowsItsOwnAlert) {
    fillHistory(before, after);
    open();
    haptics.clear();
    {
        // While `writing` is in scope the write cannot run to its end, so no alert can appear yet
        // and the save button's busy state can be observed.
        ns::WorkerQueue::HoldForTesting writing;
        // Only the first of the five taps counts: the button is disabled from then on, which the
        // single event and single haptic below confirm.
        for (int i = 0; i < 5; ++i) finger.tap(*screen->saveButton);
        EXPECT_EQ(events("export_save"), 1) << "logged as the write is asked for";
        EXPECT_EQ(haptics.played().size(), 1u);
        EXPECT_FALSE(screen->saveButton->isEnabled());
        // The busy indicator shows only after its delay, and from then on the save button is
        // dimmed to its alpha.
        harness.advance(ui::BusyIndicator::delay);
        ASSERT_TRUE(screen->saving->isShowing());
        EXPECT_NEAR(screen->saveButton->alpha(), ui::BusyIndicator::dimmedAlpha, 1e-6);
        EXPECT_FALSE(alert());
    }
    qmtest::TemporaryPictures::finishWrites();
    settle();
    // Once the write has finished the indicator is gone, and the button is enabled again at full
    // alpha.
    EXPECT_FALSE(screen->saving);
    EXPECT_TRUE(screen->saveButton->isEnabled());
    EXPECT_EQ(screen->saveButton->alpha(), 1);
    EXPECT_EQ(albumFiles().size(), 1u);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), "Success");
    answerAlert();

    // The next tap is a new save, with its own file and alert.
    save();
    EXPECT_EQ(albumFiles().size(), 2u);
    EXPECT_EQ(events("export_save"), 2);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), "Success");
}

// The sheet gets exactly the current image (not the before image), is presented in the automatic
// style, and the share is logged once.
TEST_F(ExportViewControllerTest, ShareHandsTheSheetExactlyTheCurrentImageAndLogsOnceItIsUp) {
    fillHistory(before, after);
    open();
    finger.tap(*screen->shareButton);
    const auto sheet = qmtest::topPresented<ui::ActivityViewController>(*window);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->activityItems(), (std::vector<std::shared_ptr<ui::Image>>{after}));
    EXPECT_EQ(sheet->modalPresentationStyle(), ui::ModalPresentationStyle::automatic);
    EXPECT_EQ(events("export_share"), 1);
}

// With two entries, index 2 points past the end; in that case and with an empty history the layers
// stay empty and untouched, and neither button presents anything or writes a file.
TEST_F(ExportViewControllerTest, WithNoCurrentEntrySaveAndShareOnlyPlayTheirHaptic) {
    // An empty history, and one whose index lies past its entries (which the
    // history's own rules never allow): nothing is read, shown or written.
    for (const bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "empty" : "index past the end");
        fillHistory(before, after);
        if (empty) {
            resolver->globalHistoryProvider->removeAll();
        } else {
            resolver->globalHistoryProvider->currentIndex = 2;
        }
        open();
        for (const auto& layer : {screen->contentView->originalLayer, screen->contentView->relevantLayer}) {
            EXPECT_FALSE(layer->contents());
            EXPECT_EQ(layer->frame(), cg::Rect{});
        }
        haptics.clear();
        tap(*screen->saveButton);
        tap(*screen->shareButton);
        qmtest::TemporaryPictures::finishWrites();
        settle();
        EXPECT_EQ(haptics.played().size(), 2u);
        EXPECT_FALSE(screen->presentedViewController());
        EXPECT_TRUE(albumFiles().empty());
        EXPECT_EQ(events("--->"), 0);
        // Closes the screen so that the next iteration opens a fresh one over the editor.
        tap(*navigation->navigationBar().leftButton());
    }
}

// Dropping the test's own pointers leaves the presentation as their only owner; after the close
// tap both have expired, so neither the editor nor anything else keeps them alive.
TEST_F(ExportViewControllerTest, CloseGoesThroughTheEditorWhichReleasesTheScreenAndItsNavigation) {
    fillHistory(before, after);
    open();
    const auto close = navigation->navigationBar().leftButton();
    ASSERT_TRUE(close);
    EXPECT_EQ(close->tintColor(), ui::Color::white());
    std::weak_ptr<ExportViewController> weakScreen = screen;
    std::weak_ptr<ui::NavigationController> weakNavigation = navigation;
    screen.reset();
    navigation.reset();
    tap(*close);
    EXPECT_EQ(editor->closes, 1);
    EXPECT_FALSE(editor->presentedViewController());
    EXPECT_TRUE(weakScreen.expired());
    EXPECT_TRUE(weakNavigation.expired());
}

TEST_F(ExportViewControllerTest, CloseLeavesTheScreenUpOnceTheEditorIsGone) {
    fillHistory(before, after);
    open();
    auto other = std::make_shared<EditorStandIn>();
    // Once `other` is reset the screen's delegate has no owner left, so the close tap reaches no
    // editor and the navigation stays presented.
    screen->delegate = other;
    other.reset();
    tap(*navigation->navigationBar().leftButton());
    EXPECT_EQ(editor->presentedViewController(), navigation);
}

TEST_F(ExportViewControllerTest, AWriteThatEndsAfterTheScreenClosedShowsNoAlert) {
    fillHistory(before, after);
    open();
    std::weak_ptr<ExportViewController> weakScreen = screen;
    const auto close = navigation->navigationBar().leftButton();
    screen.reset();
    navigation.reset();
    // The locked pointer is a temporary, so once this line ends only the presentation and the
    // pending write could still own the screen.
    finger.tap(*weakScreen.lock()->saveButton);
    tap(*close);
    // The write finishes and its file is written after the screen is gone, but with no screen left
    // there is nothing to present the outcome alert.
    EXPECT_TRUE(weakScreen.expired());  // the write does not hold it
    qmtest::TemporaryPictures::finishWrites();
    settle();
    EXPECT_EQ(albumFiles().size(), 1u);
    EXPECT_FALSE(editor->presentedViewController());
    EXPECT_FALSE(alert());
}

// The history decides on the main thread, by who holds a picture, whether
// its pixels may go: a write thread that read them must not let go of its
// hold there, where nothing orders its reads before that decision.
TEST_F(ExportViewControllerTest, SaveAndTheShareSheetsSaveGiveTheirHoldOnThePictureBackOnTheMainQueue) {
    fillHistory(before, after);
    open();
    // The count of owners of `after` while the screen shows it is the baseline each save must come
    // back to.
    const long heldOnScreen = after.use_count();
    // Taps `save`; the write runs to its end (and lets go of what its block
    // held) while the main thread runs nothing.
    const auto expectNoHoldGoesOnTheWriteThread = [&](const ui::Button& save) {
        long held = 0;
        {
            ns::WorkerQueue::HoldForTesting writing;
            finger.tap(save);
            // Counted while the write is still held, so this includes whatever owners the write's
            // block took.
            held = after.use_count();
        }
        // Lets the worker run to its end; if the count stayed unchanged, the worker did not
        // release its hold on its own thread.
        ns::WorkerQueue::waitForAll();
        EXPECT_EQ(after.use_count(), held) << "a hold went on the write thread";
        qmtest::TemporaryPictures::finishWrites();
        settle();
    };
    {
        SCOPED_TRACE("Save");
        expectNoHoldGoesOnTheWriteThread(*screen->saveButton);
        // After the main queue has run, the holds the write took have been released and the count
        // is back at the baseline.
        EXPECT_EQ(after.use_count(), heldOnScreen) << "the holds came back on the main queue";
        answerAlert();
    }
    finger.tap(*screen->shareButton);
    settle();
    const auto sheet = qmtest::topPresented<ui::ActivityViewController>(*window);
    ASSERT_TRUE(sheet);
    {
        SCOPED_TRACE("the share sheet's Save Image");
        expectNoHoldGoesOnTheWriteThread(*sheet->saveButton());
        tap(*sheet->closeButton());
    }
    EXPECT_EQ(albumFiles().size(), 2u);
}

// A 200 × 200 result in the 3 : 4 frame set by the 300 × 400 before image fills the frame's width;
// for example, a frame 390 wide and 520 high leaves a 390-square with 65-point bands of background
// above and below.
TEST_F(ExportViewControllerTest, AResultOfAnotherAspectIsLetterboxedInTheFrameOfTheBeforeImage) {
    fillHistory(before, picture(200, 200, QColor(220, 120, 40)));
    open();
    const double scale = ui::Screen::main().scale();
    const QImage shot = qmtest::snapshot(*window);
    const auto& content = *screen->contentView;
    const cg::Rect frame = content.convertTo(content.relevantLayer->frame(), nullptr);
    EXPECT_DOUBLE_EQ(frame.height(), frame.width() * 4 / 3);
    // The square result fills the frame's width, centred; above and below
    // it the screen's background shows through.
    const cg::Rect square{frame.minX(), frame.midY() - frame.width() / 2, frame.width(), frame.width()};
    // Insetting by 4 points keeps the checked region clear of the picture's darker one-pixel frame
    // and of the edge pixels.
    EXPECT_TRUE(qmtest::regionIs(shot, qmtest::pixelsOf(square.insetBy(4, 4), scale), QColor(220, 120, 40)));
    const QColor background = QColor::fromRgbF(0x20 / 255.0, 0x23 / 255.0, 0x27 / 255.0);
    for (const cg::Rect band :
         {cg::Rect{frame.minX(), frame.minY(), frame.width(), square.minY() - frame.minY()},
          cg::Rect{frame.minX(), square.maxY(), frame.width(), frame.maxY() - square.maxY()}})
        EXPECT_TRUE(qmtest::regionIs(shot, qmtest::pixelsOf(band.insetBy(2, 2), scale), background));
}

TEST_F(ExportViewControllerTest, PicturesOfBothLayoutsTheAlertAndTheShareSheet) {
    // Fails with a message rather than silently skipping when the portrait photo cannot be found;
    // the current image is that photo in grey.
    const auto portrait = qmtest::findPortrait();
    ASSERT_FALSE(portrait.empty()) << qmtest::missingPortraitMessage();
    const QImage photo(QString::fromStdString(portrait.string()));
    fillHistory(
        ui::Image::make(cg::imageFromQImage(photo)),
        ui::Image::make(cg::imageFromQImage(
            photo.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_ARGB32))));
    open();
    EXPECT_FALSE(qmtest::writeSnapshot(qmtest::snapshot(*window), "export-screen-single").empty());
    tap(*screen->beforeAfterButton);
    harness.advance(1);  // the layers' move
    EXPECT_FALSE(qmtest::writeSnapshot(qmtest::snapshot(*window), "export-screen-before-after").empty());
    save();
    ASSERT_TRUE(alert());
    EXPECT_FALSE(qmtest::writeSnapshot(qmtest::snapshot(*window), "export-alert").empty());
    answerAlert();
    tap(*screen->shareButton);
    ASSERT_TRUE(qmtest::topPresented<ui::ActivityViewController>(*window));
    EXPECT_FALSE(qmtest::writeSnapshot(qmtest::snapshot(*window), "export-share-sheet").empty());
}

TEST(ExportScreenArchiveTest, TheScreenStopsTheProgramButThePreviewIsBuilt) {
    // The threadsafe style re-runs the test binary for the death check, which the windowing
    // harness set up below can tolerate.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ns::Coder coder;
    // Building the screen from a coder stops the program with that message, whereas the content
    // view decoded from the same coder is fully built.
    EXPECT_DEATH(ExportViewController{coder}, "Fatal error: init\\(coder:\\) has not been implemented");
    qmtest::Harness harness;
    auto decoded = std::make_shared<ExportContentView>(coder);
    EXPECT_EQ(decoded->style, Style::singleLayout);
    EXPECT_FALSE(decoded->originalImage());
    ASSERT_EQ(decoded->layer()->sublayers().size(), 2u);
    // Of the two sublayers, the current image's layer comes second, and so it draws over the
    // before image's layer.
    EXPECT_EQ(decoded->layer()->sublayers()[1], decoded->relevantLayer);
}

}  // namespace
}  // namespace qmtest
