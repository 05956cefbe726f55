#pragma once

#include <memory>

#include "Quillmoren/Editor/HistoryProvider.h"
#include "Quillmoren/Services/AdProvider.h"
#include "Quillmoren/Services/EventProvider.h"

namespace quillmoren {

// The export screen's model: the global history the editor works on and the
// shared services. Set once.
class ExportViewModel {
public:
    ExportViewModel(std::shared_ptr<HistoryProvider> historyProvider,
                    std::shared_ptr<EventProvider> eventProvider, std::shared_ptr<AdProvider> adProvider)
        : historyProvider(std::move(historyProvider)),
          eventProvider(std::move(eventProvider)),
          adProvider(std::move(adProvider)) {}

    const std::shared_ptr<HistoryProvider> historyProvider;
    const std::shared_ptr<EventProvider> eventProvider;
    const std::shared_ptr<AdProvider> adProvider;
};

}  // namespace quillmoren
