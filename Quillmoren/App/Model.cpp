/*
 * Queues each notification on the main queue and holds the model weakly, so a pending post neither
 * keeps it alive nor fires after its release.
 */
#include "Quillmoren/App/Model.h"

#include "platform/ns/MainQueue.h"

namespace quillmoren {

void Model::post(const std::string& name, std::optional<ns::UserInfo> userInfo) {
    std::weak_ptr<Model> weakSelf = weak_from_this();
    ns::MainQueue::shared().async([weakSelf, name, userInfo = std::move(userInfo)] {
        auto self = weakSelf.lock();
        if (!self) return;
        ns::NotificationCenter::defaultCenter().post(name, self, userInfo);
    });
}

}  // namespace quillmoren
