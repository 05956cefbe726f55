/*
 * After the base layout, sets the dot layer's opacity to opacity ÷ 100 (50 gives 0.5), with
 * implicit animations off.
 */
#include "Quillmoren/Editor/OpacityPopupView.h"

#include "platform/ca/GradientLayer.h"
#include "platform/ca/Transaction.h"

namespace quillmoren {

void OpacityPopupView::layoutGradientLayer() {
    BrushPopupView::layoutGradientLayer();
    ca::Transaction::begin();
    ca::Transaction::setDisableActions(true);
    gradientLayer->setOpacity(float(opacity / 100));
    ca::Transaction::commit();
}

}  // namespace quillmoren
