#pragma once

#include <memory>
#include <type_traits>

namespace ns {

// An object's own shared pointer as its own type, for a class that inherits
// std::enable_shared_from_this through a base (a view, a screen, a layer, a
// renderer): `ns::sharedSelf(this)` hands the object out as a control's
// target, a delegate or an owner that a completion keeps alive;
// `ns::sharedSelf<Bar>(this)` names the subclass a base's template is
// written for. Only for an object a std::shared_ptr owns.
template <class Type = void, class Self>
auto sharedSelf(Self* self) {
    using Result = std::conditional_t<std::is_void_v<Type>, Self, Type>;
    return std::static_pointer_cast<Result>(self->shared_from_this());
}

// As sharedSelf, held weakly; empty for an object that no std::shared_ptr
// owns (not yet, or no longer).
template <class Type = void, class Self>
auto weakSelf(Self* self) {
    using Result = std::conditional_t<std::is_void_v<Type>, Self, Type>;
    return std::weak_ptr<Result>(std::static_pointer_cast<Result>(self->weak_from_this().lock()));
}

}  // namespace ns
