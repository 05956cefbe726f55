/*
 * Collects the shader functions that static Registration objects announce into one list, and
 * exports that list as the module's table on first request. Each constructor appends an Entry with
 * the name, the bindings and a description in which only its kind's function pointer is set.
 * qmShaderLibraryTable copies each description once and points its name and bindings into the
 * Entry's own storage. The table is never freed, and registrations made after the first call are
 * not in it.
 */
#include "Quillmoren/Resources/Shaders/ShaderLibrary.h"

#include <memory>
#include <string>
#include <vector>

namespace qmshaders {
namespace {

struct Entry {
    std::string name;
    std::vector<Binding> bindings;
    mtl::shader::FunctionDescription description;
};

// Built on first use, so registrations in other files' static initialisers can append to it
// whatever order those initialisers run in.
std::vector<std::unique_ptr<Entry>>& entries() {
    static std::vector<std::unique_ptr<Entry>> list;
    return list;
}

// Each Entry lives behind its own pointer, so the returned reference and the table's pointers into
// name and bindings stay put when the vector grows.
Entry& add(const char* name, std::uint32_t varyings, std::vector<Binding> bindings) {
    auto entry = std::make_unique<Entry>();
    entry->name = name;
    entry->bindings = std::move(bindings);
    entry->description.varyingCount = varyings;
    entries().push_back(std::move(entry));
    return *entries().back();
}

}  // namespace

Registration::Registration(const char* name, VertexFunction* function, std::uint32_t varyings,
                           std::vector<Binding> bindings) {
    add(name, varyings, std::move(bindings)).description.vertex = function;
}

Registration::Registration(const char* name, FragmentFunction* function, std::uint32_t varyings,
                           std::vector<Binding> bindings, std::uint32_t flags) {
    auto& description = add(name, varyings, std::move(bindings)).description;
    description.fragment = function;
    description.flags = flags;
}

Registration::Registration(const char* name, KernelFunction* function, std::vector<Binding> bindings) {
    // A kernel has no vertex or fragment stage to pass values between, so it declares no varyings.
    add(name, 0, std::move(bindings)).description.kernel = function;
}

}  // namespace qmshaders

// The module's one entry point: the table of every registered function.
extern "C" __attribute__((visibility("default"))) const mtl::shader::LibraryTable* qmShaderLibraryTable() {
    // Runs once, on the first call; the holder is leaked on purpose so the returned table and its
    // function array stay valid for the module's lifetime.
    static const auto table = [] {
        auto* holder =
            new std::pair<std::vector<mtl::shader::FunctionDescription>, mtl::shader::LibraryTable>();
        for (const auto& entry : qmshaders::entries()) {
            auto description = entry->description;
            description.name = entry->name.c_str();
            description.bindings = entry->bindings.data();
            description.bindingCount = static_cast<std::uint32_t>(entry->bindings.size());
            holder->first.push_back(description);
        }
        holder->second.functionCount = static_cast<std::uint32_t>(holder->first.size());
        holder->second.functions = holder->first.data();
        return holder;
    }();
    return &table->second;
}
