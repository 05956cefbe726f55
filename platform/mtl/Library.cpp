/*
 * The shader function table is turned into named Function objects that callers look up by exact
 * name. The Function constructor copies the entry pointers, flags, varying count and bindings. Its
 * type starts as vertex and changes to fragment or kernel depending on which pointer is set.
 * bindingsInRange checks the declared slot indices against the argument table sizes. The Library
 * constructor keeps only named entries with exactly one entry point that are not hidden.
 */
#include "platform/mtl/Library.h"

namespace mtl {

Function::Function(const shader::FunctionDescription& description)
    : name_(description.name),
      vertex_(description.vertex),
      fragment_(description.fragment),
      kernel_(description.kernel),
      varyings_(description.varyingCount),
      flags_(description.flags) {
    if (fragment_) type_ = FunctionType::fragment;
    // When both pointers are set, kernel wins. Library passes only single-entry descriptions, so
    // there at most one of these two lines applies.
    if (kernel_) type_ = FunctionType::kernel;
    // A null bindings pointer leaves the list empty, whatever bindingCount says.
    if (description.bindings) bindings_.assign(description.bindings, description.bindings + description.bindingCount);
}

bool Function::bindingsInRange() const {
    if (varyings_ > static_cast<std::uint32_t>(shader::kMaxVaryings)) return false;
    for (const auto& binding : bindings_) {
        // Any kind other than buffer or texture is checked against the sampler limit. An index
        // equal to the limit, such as buffer index kMaxBufferSlots, fails.
        const int limit = binding.kind == shader::BindingKind::buffer    ? shader::kMaxBufferSlots
                          : binding.kind == shader::BindingKind::texture ? shader::kMaxTextureSlots
                                                                         : shader::kMaxSamplerSlots;
        if (binding.index >= limit) return false;
    }
    return true;
}

Library::Library(const shader::LibraryTable& table, const std::set<std::string>& hidden) {
    for (std::uint32_t i = 0; i < table.functionCount; ++i) {
        const auto& description = table.functions[i];
        const int entries = (description.vertex ? 1 : 0) + (description.fragment ? 1 : 0) + (description.kernel ? 1 : 0);
        // emplace does not overwrite, so when two entries share a name, the first one in the table
        // is kept.
        if (!description.name || entries != 1 || hidden.count(description.name)) continue;
        functions_.emplace(description.name, std::make_shared<Function>(description));
    }
}

std::shared_ptr<Function> Library::makeFunction(const std::string& name) const {
    const auto found = functions_.find(name);
    // Each call returns the same shared Function. An unknown name gives nullptr.
    return found == functions_.end() ? nullptr : found->second;
}

std::vector<std::string> Library::functionNames() const {
    std::vector<std::string> names;
    // Map order makes the names come out sorted.
    for (const auto& entry : functions_) names.push_back(entry.first);
    return names;
}

}  // namespace mtl
