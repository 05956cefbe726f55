/*
 * Tests the editor model over two fresh histories: undo and redo on the active one, committing the
 * local history into the global one, seeding the local history from the global current entry, the
 * notification each mode assignment posts, and how modes print. Each model is built with no event
 * or ad provider. Images are told apart by object identity, not by pixels.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Quillmoren/Editor/EditorViewModel.h"
#include "platform/cg/ColorSpace.h"
#include "platform/cg/Image.h"
#include "platform/ns/Console.h"
#include "platform/ns/NotificationCenter.h"
#include "platform/testing/Harness.h"
#include "platform/ui/Image.h"

namespace {

using quillmoren::EditorViewModel;
using quillmoren::HistoryMode;
using quillmoren::HistoryProvider;

// A 4 × 4 image without pixels. Tests compare images by pointer, so each call makes a distinct
// entry.
std::shared_ptr<ui::Image> makeImage() {
    return ui::Image::makeWithoutBitmap({4, 4});
}

class EditorViewModelTest : public qmtest::HarnessTest {
protected:
    std::shared_ptr<EditorViewModel> makeModel() {
        // Null event and ad providers, since these tests touch only the histories and the mode.
        return std::make_shared<EditorViewModel>(HistoryMode::global, global, local, nullptr, nullptr);
    }

    std::shared_ptr<HistoryProvider> global = std::make_shared<HistoryProvider>();
    std::shared_ptr<HistoryProvider> local = std::make_shared<HistoryProvider>();
    // Members initialise in order, so both histories exist before the model that is given them.
    std::shared_ptr<EditorViewModel> model = makeModel();
};

TEST_F(EditorViewModelTest, AnEmptyHistoryOffersNothing) {
    // An empty history leaves index -1 in both modes, and every query answers false or null.
    for (HistoryMode mode : {HistoryMode::global, HistoryMode::local}) {
        model->setHistoryMode(mode);
        EXPECT_FALSE(model->canUndo());
        EXPECT_FALSE(model->canRedo());
        EXPECT_EQ(model->undo(), nullptr);
        EXPECT_EQ(model->redo(), nullptr);
        EXPECT_EQ(model->originalImage(), nullptr);
        EXPECT_EQ(model->currentImage(), nullptr);
    }
    EXPECT_EQ(global->currentIndex, -1);
    EXPECT_EQ(local->currentIndex, -1);
}

TEST_F(EditorViewModelTest, UndoAndRedoWalkTheActiveHistoryAndStopAtItsEnds) {
    auto a = makeImage(), b = makeImage(), c = makeImage();
    // Three entries leave the local index at 2, the last one.
    for (const auto& image : {a, b, c}) local->add(image);
    global->add(makeImage());
    model->setHistoryMode(HistoryMode::local);

    EXPECT_TRUE(model->canUndo());
    EXPECT_FALSE(model->canRedo());
    EXPECT_EQ(model->redo(), nullptr);  // at the last entry: no change
    EXPECT_EQ(local->currentIndex, 2);
    // Undo steps the index back and returns the image that is now current. At index 0 it returns
    // null and keeps the index.
    EXPECT_EQ(model->undo(), b);
    EXPECT_EQ(model->undo(), a);
    EXPECT_FALSE(model->canUndo());
    EXPECT_TRUE(model->canRedo());
    EXPECT_EQ(model->undo(), nullptr);  // at entry 0: no change
    EXPECT_EQ(local->currentIndex, 0);
    EXPECT_EQ(model->currentImage(), a);
    EXPECT_EQ(model->redo(), b);
    EXPECT_EQ(model->currentImage(), b);
    EXPECT_EQ(model->originalImage(), a);
    EXPECT_EQ(global->currentIndex, 0);  // the other history is untouched

    model->setHistoryMode(HistoryMode::global);
    EXPECT_FALSE(model->canUndo());
    EXPECT_EQ(model->currentImage(), global->history[0].image);
}

// Commit compares the local current image with local entry 0, the seeded photo, by object.
// samePixels shares the photo's bitmap but is another image, so it is added.
TEST_F(EditorViewModelTest, CommitAddsTheLocalCurrentImageUnlessItIsEntryZeroItself) {
    auto bitmap =
        cg::Image::make(1, 1, 8, 32, 4, cg::ColorSpace::deviceRGB(),
                        cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedLast, 0), {9, 9, 9, 255});
    ASSERT_NE(bitmap, nullptr);
    auto photo = ui::Image::make(bitmap);
    auto samePixels = ui::Image::make(bitmap);  // another object with the same pixels
    auto step1 = makeImage(), step2 = makeImage();

    const struct {
        const char* name;
        std::vector<std::shared_ptr<ui::Image>> steps;
        int undos;
        std::shared_ptr<ui::Image> added;  // nullptr: nothing added
    } cases[] = {
        {"no step", {}, 0, nullptr},
        {"steps undone to entry 0", {step1, step2}, 2, nullptr},
        {"same pixels, another image", {samePixels}, 0, samePixels},
        {"two steps, one undone", {step1, step2}, 1, step1},
        {"two steps", {step1, step2}, 0, step2},
    };
    // Each case restarts the global history as the photo alone and reseeds the local history with
    // it, so local holds the photo plus the case's steps.
    for (const auto& c : cases) {
        global->removeAll();
        global->add(photo);
        model->setHistoryMode(HistoryMode::local);
        model->resetLocalHistory();
        for (const auto& step : c.steps) local->add(step);
        // Undoing both of two steps lands on entry 0, the photo itself, which commits nothing; a
        // single undo leaves step1 current.
        for (int i = 0; i < c.undos; ++i) model->undo();

        model->commitLocalHistory();
        if (c.added) {
            ASSERT_EQ(global->history.size(), 2u) << c.name;
            EXPECT_EQ(global->history[1].image, c.added) << c.name;
            EXPECT_EQ(global->currentIndex, 1) << c.name;
        } else {
            EXPECT_EQ(global->history.size(), 1u) << c.name;
        }
        // The local history itself is left as it was.
        EXPECT_EQ(local->history.size(), c.steps.size() + 1) << c.name;
    }

    // The global history keeps the two entries of the last case, so the size check shows no third
    // entry was added.
    local->removeAll();
    model->commitLocalHistory();  // an empty local history commits nothing
    EXPECT_EQ(global->history.size(), 2u);
}

TEST_F(EditorViewModelTest, ResetSeedsTheLocalHistoryWithTheGlobalCurrentImage) {
    local->add(makeImage());
    local->add(makeImage());
    model->resetLocalHistory();  // no global entry: the local history stays empty
    EXPECT_TRUE(local->history.empty());
    EXPECT_EQ(local->currentIndex, -1);

    auto photo = makeImage(), applied = makeImage();
    global->add(photo);
    global->add(applied);
    global->add(makeImage());
    // Index 1 is not the last entry, so the seed shows that reset reads the current entry, not the
    // newest.
    global->currentIndex = 1;
    local->add(makeImage());
    model->resetLocalHistory();
    ASSERT_EQ(local->history.size(), 1u);
    EXPECT_EQ(local->history[0].image, applied);
    EXPECT_EQ(local->currentIndex, 0);
}

TEST_F(EditorViewModelTest, EveryModeAssignmentPostsSynchronouslyWithTheModelAsObject) {
    auto observer = std::make_shared<int>(0);
    auto otherModel = makeModel();
    std::vector<HistoryMode> seen;
    std::vector<std::shared_ptr<void>> objects;
    std::vector<bool> userInfo;
    ns::NotificationCenter::defaultCenter().addObserver(
        observer, quillmoren::didUpdateHistoryModeNotification, model, [&](const ns::Notification& n) {
            // The observer reads the mode from the model, so the values show the assignment had
            // taken effect before the post.
            seen.push_back(model->historyMode());
            objects.push_back(n.object);
            userInfo.push_back(n.userInfo.has_value());
        });

    auto fresh = makeModel();  // building a model posts nothing
    EXPECT_TRUE(seen.empty());

    model->setHistoryMode(HistoryMode::local);
    ASSERT_EQ(seen.size(), 1u);  // observers have run when the assignment returns
    // Assigning the same mode again still posts.
    model->setHistoryMode(HistoryMode::local);
    model->setHistoryMode(HistoryMode::global);
    otherModel->setHistoryMode(HistoryMode::local);  // another model: not observed here
    EXPECT_EQ(seen, (std::vector<HistoryMode>{HistoryMode::local, HistoryMode::local, HistoryMode::global}));
    // Each notification carries the model as its object and no userInfo.
    EXPECT_EQ(objects, (std::vector<std::shared_ptr<void>>(3, model)));
    EXPECT_EQ(userInfo, std::vector<bool>(3, false));
    EXPECT_EQ(quillmoren::didUpdateHistoryModeNotification, "didUpdateHistoryModeNotification");
}

TEST_F(EditorViewModelTest, ModesPrintAsTheirCaseNames) {
    // ns::print joins its arguments with a space, and the harness keeps each printed line.
    ns::print("model.historyMode =", HistoryMode::global);
    ns::print("model.historyMode =", HistoryMode::local);
    EXPECT_EQ(harness.lines(),
              (std::vector<std::string>{"model.historyMode = global", "model.historyMode = local"}));
}

}  // namespace
