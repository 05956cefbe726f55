/*
 * The second page only chooses content for the shared tools layout: the illustration on the
 * leading side and the text on the trailing side. Its Continue tap goes to its own delegate type.
 */
#include "Quillmoren/App/OnboardContentViewB.h"

namespace quillmoren {

OnboardContentViewB::OnboardContentViewB(Token)
    : OnboardContentToolsView({
          .backgroundImage = "background_image_2",
          .backgroundSide = Side::leading,
          .title = "Face tools",
          .subtitle = "Flexible and accurate face tune",
          .itemListImage = "item_list_1",
          .pageImage = "horizontal_2",
          .textSide = Side::trailing,
      }) {}

OnboardContentViewB::OnboardContentViewB(const ns::Coder& coder) : OnboardContentToolsView(coder) {}

void OnboardContentViewB::didTapContinueButton() {
    // Does nothing when the weakly held delegate has been released.
    if (const auto listener = delegate.lock()) listener->onboardContentViewBDidTapContinue(*this);
}

}  // namespace quillmoren
