#pragma once

#include "Quillmoren/Screens/Wireframe.h"

namespace quillmoren {

// The export screen's navigation object; it navigates nowhere itself.
class ExportViewWireframe : public Wireframe {
public:
    using Wireframe::Wireframe;
};

}  // namespace quillmoren
