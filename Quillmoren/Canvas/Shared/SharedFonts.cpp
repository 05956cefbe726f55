#include "Quillmoren/Canvas/Shared/SharedFonts.h"

#include "platform/ns/FatalError.h"

namespace quillmoren {
namespace {

constexpr double sharedPointSize = 17.0;

// There is no fallback face: without its file the program cannot go on. Like
// a missing shader library, it stops with the bare "Fatal error".
std::shared_ptr<const ui::Font> makeSharedFont(const char* name) {
    auto font = ui::Font::named(name, sharedPointSize);
    if (!font) ns::fatalError();
    return font;
}

}  // namespace

// Function-local statics: made once, on first use, safely from any thread.
const std::shared_ptr<const ui::Font>& interRegular() {
    static const auto font = makeSharedFont("Inter-Regular");
    return font;
}

const std::shared_ptr<const ui::Font>& interMedium() {
    static const auto font = makeSharedFont("Inter-Medium");
    return font;
}

const std::shared_ptr<const ui::Font>& interSemiBold() {
    static const auto font = makeSharedFont("Inter-SemiBold");
    return font;
}

const std::shared_ptr<const ui::Font>& interBold() {
    static const auto font = makeSharedFont("Inter-Bold");
    return font;
}

const std::shared_ptr<const ui::Font>& interExtraBold() {
    static const auto font = makeSharedFont("Inter-ExtraBold");
    return font;
}

}  // namespace quillmoren
