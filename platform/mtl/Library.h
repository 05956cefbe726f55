#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/mtl/ShaderInterface.h"
#include "platform/mtl/Types.h"

namespace mtl {

// A shader function found by name: its kind, entry point and the argument
// slots it declares.
class Function {
public:
    explicit Function(const shader::FunctionDescription& description);

    const std::string& name() const { return name_; }
    FunctionType functionType() const { return type_; }

    shader::VertexFunction* vertexEntry() const { return vertex_; }
    shader::FragmentFunction* fragmentEntry() const { return fragment_; }
    shader::KernelFunction* kernelEntry() const { return kernel_; }
    std::uint32_t varyingCount() const { return varyings_; }
    // A fragment function that takes spans with varyings pixel by pixel.
    bool takesPixelVaryings() const { return fragment_ && (flags_ & shader::kTakesPixelVaryings) != 0; }
    const std::vector<shader::Binding>& bindings() const { return bindings_; }
    // Whether every declared slot index lies inside the argument tables.
    bool bindingsInRange() const;

private:
    std::string name_;
    FunctionType type_ = FunctionType::vertex;
    shader::VertexFunction* vertex_ = nullptr;
    shader::FragmentFunction* fragment_ = nullptr;
    shader::KernelFunction* kernel_ = nullptr;
    std::uint32_t varyings_ = 0;
    std::uint32_t flags_ = 0;
    std::vector<shader::Binding> bindings_;
};

// A set of shader functions looked up by exact name.
class Library {
public:
    // The functions of `table`, less those named in `hidden`. Entries without
    // a name or with other than one entry point are left out.
    Library(const shader::LibraryTable& table, const std::set<std::string>& hidden);

    std::shared_ptr<Function> makeFunction(const std::string& name) const;
    std::vector<std::string> functionNames() const;

private:
    std::map<std::string, std::shared_ptr<Function>> functions_;
};

}  // namespace mtl
