/*
 * Checks that Model::post hands its notification to the default notification centre only on a
 * later turn of the main queue, with the posting model as its object. The fixture registers
 * observers on that centre and records each delivery's name, object and whether user info came
 * along. Each test posts, then runs the harness until idle and checks the records.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Quillmoren/App/Model.h"
#include "platform/ns/NotificationCenter.h"
#include "platform/testing/Harness.h"

namespace {

// One recorded delivery; the object is kept as a shared_ptr so it can be compared with the posting
// model.
struct Received {
    std::string name;
    std::shared_ptr<void> object;
    bool hasUserInfo;
};

class ModelTest : public qmtest::HarnessTest {
protected:
    // Observes `name` from `model` on the default centre.
    void observe(const std::shared_ptr<quillmoren::Model>& model, const std::string& name) {
        ns::NotificationCenter::defaultCenter().addObserver(
            observer, name, model, [this](const ns::Notification& n) {
                received.push_back({n.name, n.object, n.userInfo.has_value()});
            });
    }

    // The one observer token used for every registration in a test.
    std::shared_ptr<int> observer = std::make_shared<int>(0);
    std::vector<Received> received;
};

TEST_F(ModelTest, PostsOnALaterTurnOfTheMainQueueWithItselfAsObject) {
    auto model = std::make_shared<quillmoren::Model>();
    auto other = std::make_shared<quillmoren::Model>();
    observe(model, "didChangeCropFormatNotification");
    observe(model, "second");

    model->post("didChangeCropFormatNotification");
    other->post("didChangeCropFormatNotification");  // another sender: filtered out
    model->post("second", ns::UserInfo{{"k", 1}});
    // Nothing arrives while posting: delivery waits for the queue to run.
    EXPECT_TRUE(received.empty());

    harness.runUntilIdle();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].name, "didChangeCropFormatNotification");
    // The object compares equal to the model's own shared_ptr.
    EXPECT_EQ(received[0].object, model);
    EXPECT_FALSE(received[0].hasUserInfo);
    EXPECT_EQ(received[1].name, "second");
    EXPECT_TRUE(received[1].hasUserInfo);
}

TEST_F(ModelTest, AModelReleasedBeforeItsPostRunsPostsNothing) {
    auto model = std::make_shared<quillmoren::Model>();
    // A null sender observes "n" from any object, so an empty record can only come from the
    // model's release.
    ns::NotificationCenter::defaultCenter().addObserver(
        observer, "n", nullptr,
        [this](const ns::Notification& n) { received.push_back({n.name, n.object, false}); });
    model->post("n");
    model.reset();
    harness.runUntilIdle();
    EXPECT_TRUE(received.empty());
}

}  // namespace
