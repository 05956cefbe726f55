#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ns/NotificationCenter.h"

namespace quillmoren {

// Base of the view models that announce their changes. A post goes out on a
// later turn of the main queue, never inside the call that made it, with the
// model as object; a model released before then posts nothing.
//
// Must be owned by a std::shared_ptr.
class Model : public std::enable_shared_from_this<Model> {
public:
    virtual void post(const std::string& name, std::optional<ns::UserInfo> userInfo = std::nullopt);

    Model() = default;
    virtual ~Model() = default;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;
};

}  // namespace quillmoren
