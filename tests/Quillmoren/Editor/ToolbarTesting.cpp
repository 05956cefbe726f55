/*
 * Shared helpers for the toolbar tests: readable names for tool types, the spy's calls as text,
 * and fixture steps that size the main screen, host a bar in a new window, open a group bar and
 * tap its cells. host must run before tapCell, because it creates the window that the touch
 * injector works on. cellFrame takes a cell's frame from the layout rather than from a live cell.
 */
#include "tests/Quillmoren/Editor/ToolbarTesting.h"

namespace qmtest {

using namespace quillmoren;

// Values not listed fall to the default, so a type whose value is 42 reads "tool 42" rather than
// failing.
std::string toolName(ToolType type) {
    switch (type) {
        case ToolType::move:
            return "move";
        case ToolType::shrink:
            return "shrink";
        case ToolType::grow:
            return "grow";
        case ToolType::head:
            return "head";
        case ToolType::nose:
            return "nose";
        case ToolType::eye:
            return "eye";
        case ToolType::neck:
            return "neck";
        case ToolType::lips:
            return "lips";
        case ToolType::tall:
            return "tall";
        case ToolType::slim:
            return "slim";
        case ToolType::breast:
            return "breast";
        case ToolType::waist:
            return "waist";
        case ToolType::hips:
            return "hips";
        case ToolType::spotHeal:
            return "spotHeal";
        case ToolType::smooth:
            return "smooth";
        case ToolType::whiten:
            return "whiten";
        case ToolType::brightness:
            return "brightness";
        case ToolType::contrast:
            return "contrast";
        case ToolType::saturation:
            return "saturation";
        case ToolType::shadows:
            return "shadows";
        case ToolType::highlights:
            return "highlights";
        default:
            return "tool " + std::to_string(int(type));
    }
}

std::vector<std::string> SpyDelegate::texts() const {
    std::vector<std::string> result;
    for (const auto& call : calls) result.push_back(call.text());
    return result;
}

// The height stays 844 points at any width; bars read the width when they are built, so this must
// run before make().
void ToolbarTest::setScreen(double width, double scale) {
    ui::Screen::main().setBounds({0, 0, width, 844});
    ui::Screen::main().setScale(scale);
}

// Each call replaces window, root and finger. Only three edges are pinned, so the bar sets its own
// height.
void ToolbarTest::host(const std::shared_ptr<ui::View>& bar, std::optional<double> rootWidth) {
    const cg::Rect screen = ui::Screen::main().bounds();
    window = std::make_shared<ui::Window>(screen);
    root = std::make_shared<ui::View>(cg::Rect{0, 0, rootWidth.value_or(screen.width()), screen.height()});
    window->addSubview(root);
    bar->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(bar);
    ui::LayoutConstraint::activate({bar->leadingAnchor().constraint(root->leadingAnchor()),
                                    bar->trailingAnchor().constraint(root->trailingAnchor()),
                                    bar->bottomAnchor().constraint(root->bottomAnchor())});
    // The injector is rebuilt on the new window; one left on the old window would tap nothing the
    // test shows.
    finger.emplace(*window);
    layout();
}

void ToolbarTest::open(GroupToolbar& bar) {
    // The second call runs the bar's own handler for item 0, as the editor's opening path does.
    bar.collectionView->selectItem(ui::IndexPath{0, 0}, true);
    bar.didSelectItemAt(*bar.collectionView, {0, 0});
}

cg::Rect ToolbarTest::cellFrame(ui::CollectionView& strip, std::size_t index) const {
    // Because the layout gives the frame, cells off screen have one too: at width 320, cell 4 ends
    // beyond x = 320.
    const cg::Rect item = strip.collectionViewLayout()->frameForItem(index, strip.bounds().height());
    return strip.convertTo(item, nullptr);
}

void ToolbarTest::tapCell(ui::CollectionView& strip, std::size_t index) {
    const cg::Rect cell = cellFrame(strip, index);
    // Taps the centre of the cell.
    finger->tap({cell.midX(), cell.midY()});
}

}  // namespace qmtest
