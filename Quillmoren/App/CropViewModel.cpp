/*
 * Builds the crop formats from a fixed table and tracks which one is chosen. The table order is
 * the strip order, so index 0 is Free, the item the crop screen selects first. select guards the
 * index and posts the format notification only on a real change of type.
 */
#include "Quillmoren/App/CropViewModel.h"

#include "platform/ns/FatalError.h"
#include "platform/ui/AssetCatalog.h"

namespace quillmoren {

namespace {

struct CropItemLook {
    CropType type;
    const char* title;
    const char* imageName;
};

// Ten rows, one per format; each icon name is looked up in the asset catalog when the model is
// built.
constexpr CropItemLook cropItemLooks[] = {
    {CropType::aspect_free, "Free", "crop-rect-free"},   {CropType::aspect_1_1, "1:1", "crop-rect-1-1"},
    {CropType::aspect_2_3, "2:3", "crop-rect-2-3"},      {CropType::aspect_3_2, "3:2", "crop-rect-3-2"},
    {CropType::aspect_3_4, "3:4", "crop-rect-3-4"},      {CropType::aspect_4_3, "4:3", "crop-rect-4-3"},
    {CropType::aspect_4_5, "4:5", "crop-rect-4-5"},      {CropType::aspect_5_4, "5:4", "crop-rect-5-4"},
    {CropType::aspect_phone, "Phone", "crop-rect-phone"}, {CropType::aspect_cover, "Cover", "crop-rect-cover"},
};

std::vector<std::shared_ptr<CropItem>> makeItems() {
    std::vector<std::shared_ptr<CropItem>> items;
    for (const auto& look : cropItemLooks)
        items.push_back(std::make_shared<CropItem>(look.type, look.title, ui::AssetCatalog::image(look.imageName)));
    return items;
}

}  // namespace

CropViewModel::CropViewModel(std::shared_ptr<ui::Image> originalImage, std::shared_ptr<EventProvider> eventProvider,
                             std::shared_ptr<AdProvider> adProvider)
    : originalImage(std::move(originalImage)),
      eventProvider(std::move(eventProvider)),
      adProvider(std::move(adProvider)),
      items(makeItems()) {}

void CropViewModel::select(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) ns::fatalError("Index out of range");
    const auto& item = items[static_cast<std::size_t>(index)];
    // Example: selecting Free then 1:1 posts; selecting 1:1 then 1:1 posts nothing; the very first
    // select posts nothing because selectedItem is empty.
    if (selectedItem && selectedItem->type != item->type) post(didChangeCropFormatNotification);
    selectedItem = item;
}

}  // namespace quillmoren
