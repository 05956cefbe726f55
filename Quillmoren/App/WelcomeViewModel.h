#pragma once

#include <memory>

#include "Quillmoren/Services/EventProvider.h"

namespace quillmoren {

// The photo-choice screen's model: the shared analytics facade.
class WelcomeViewModel {
public:
    explicit WelcomeViewModel(std::shared_ptr<EventProvider> eventProvider)
        : eventProvider(std::move(eventProvider)) {}

    const std::shared_ptr<EventProvider> eventProvider;
};

}  // namespace quillmoren
