#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Quillmoren/App/CropItem.h"
#include "Quillmoren/App/Model.h"
#include "platform/ui/Image.h"

namespace quillmoren {

class EventProvider;
class AdProvider;

// Posted through Model::post, with the crop model as object, when the chosen
// format changes to another type.
inline const std::string didChangeCropFormatNotification = "didChangeCropFormatNotification";

// The crop screen's model: the photo to crop, the services the screen calls,
// the ten formats and the one chosen.
//
// Must be owned by a std::shared_ptr (see Model).
class CropViewModel : public Model {
public:
    CropViewModel(std::shared_ptr<ui::Image> originalImage, std::shared_ptr<EventProvider> eventProvider,
                  std::shared_ptr<AdProvider> adProvider);

    // Upright, neither side above 4000 points.
    const std::shared_ptr<ui::Image> originalImage;
    const std::shared_ptr<EventProvider> eventProvider;
    const std::shared_ptr<AdProvider> adProvider;
    // Empty until the first select.
    std::shared_ptr<CropItem> selectedItem;
    // One item per CropType, in the strip's order; icons looked up once.
    const std::vector<std::shared_ptr<CropItem>> items;

    // Makes items[index] the selected item. Posts the format notification
    // (on a later turn of the main queue) only when an item was selected
    // before and its type differs. An index outside the list is a
    // programming error: it stops the program.
    void select(int index);
};

}  // namespace quillmoren
