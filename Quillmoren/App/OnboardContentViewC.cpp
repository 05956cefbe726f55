/*
 * The third page mirrors the second: the illustration goes on the trailing side and the text on
 * the leading side. Its Continue tap goes to the page's own weakly held delegate.
 */
#include "Quillmoren/App/OnboardContentViewC.h"

namespace quillmoren {

OnboardContentViewC::OnboardContentViewC(Token)
    : OnboardContentToolsView({
          .backgroundImage = "background_image_3",
          .backgroundSide = Side::trailing,
          .title = "Body tools",
          .subtitle = "Adjust your body shape",
          .itemListImage = "item_list_2",
          .pageImage = "horizontal_3",
          .textSide = Side::leading,
      }) {}

OnboardContentViewC::OnboardContentViewC(const ns::Coder& coder) : OnboardContentToolsView(coder) {}

void OnboardContentViewC::didTapContinueButton() {
    // lock() fails once the delegate is gone, and the tap is then dropped.
    if (const auto listener = delegate.lock()) listener->onboardContentViewCDidTapContinue(*this);
}

}  // namespace quillmoren
