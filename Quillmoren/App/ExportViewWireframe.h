#pragma once

#include "Quillmoren/Screens/Wireframe.h"

namespace quillmoren {

class Resolver;

// The export screen's navigation object; it navigates nowhere itself.
class ExportViewWireframe : public Wireframe<Resolver> {
public:
    using Wireframe::Wireframe;
};

}  // namespace quillmoren
