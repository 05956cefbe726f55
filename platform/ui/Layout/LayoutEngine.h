#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cg/Geometry.h"
#include "platform/ui/EdgeInsets.h"
#include "platform/ui/Layout/LayoutSolver.h"

namespace ui {

class LayoutConstraint;
class LayoutItem;
class View;

// Solves the constraints of one view tree and sets the frames of the views
// they place. The root of a tree that uses constraints keeps one; between
// layouts it keeps its solver, so that a layout only adds, removes and
// changes what changed since the last one.
//
// Each view and guide that takes part has four unknowns in the root's
// coordinates (left, top, width, height); a view's frame is its place less
// its superview's. Besides the active constraints, the engine holds:
// - the root at (0, 0) with its bounds size;
// - every other view that takes part without being placed by constraints
//   (its autoresizing-mask translation is on, or no constraint names it: the
//   superviews of the views constraints place) at the frame it has;
// - a placed view near its intrinsic content size: compression resistance
//   (750) outweighs hugging (250), and both give way to required constraints;
// - a safe-area guide at its view's bounds less the safe-area insets.
//
// An unsatisfiable set breaks the constraint activated last among those in
// conflict, and reports; a layout that leaves some placed view's position or
// size free reports too. Reports go to LayoutReport.
class LayoutEngine {
public:
    LayoutEngine();
    ~LayoutEngine();
    LayoutEngine(const LayoutEngine&) = delete;
    LayoutEngine& operator=(const LayoutEngine&) = delete;

    void setNeedsUpdate() { needsUpdate_ = true; }
    bool needsUpdate() const { return needsUpdate_; }
    // Brings the solver up to date with the tree under `root`, solves, and
    // sets the frames of the views it places, top down.
    void update(View& root);

private:
    using Variable = LayoutSolver::Variable;
    struct Variables {
        std::shared_ptr<LayoutItem> item;
        Variable left, top, width, height;
    };
    // What a constraint in the solver stands for: an active constraint, or
    // part of one the engine makes for an item.
    struct Key {
        const LayoutConstraint* constraint = nullptr;
        std::uint64_t item = 0;
        int part = 0;
        auto operator<=>(const Key&) const = default;
    };
    enum class Kind { constraint, root, frame, intrinsic, safeArea };
    enum class Axis { horizontal, vertical, both };
    struct Wanted {
        Key key;
        Kind kind = Kind::constraint;
        LayoutSolver::Expression expression;
        LayoutSolver::Relation relation = LayoutSolver::Relation::equal;
        int level = LayoutSolver::required;
        // Engine-made constraints come first, then the active ones in the
        // order they were activated.
        std::pair<int, std::uint64_t> order;
        Axis axis = Axis::both;
        // The active constraint, or the item an engine-made one is about and
        // the item it is measured from.
        std::shared_ptr<LayoutConstraint> source;
        std::shared_ptr<LayoutItem> item, from;
        double value = 0;
    };
    struct Entry {
        Wanted wanted;
        std::optional<LayoutSolver::ConstraintId> id;  // none while broken
        std::string lastReport;
    };
    struct Tree;
    using Values = std::map<std::uint64_t, cg::Rect>;

    Tree collect(View& root) const;
    const Variables& variablesOf(const std::shared_ptr<LayoutItem>& item);
    // What the solver must hold for `tree`: the engine's own constraints on
    // the views and the safe areas, then the active constraints.
    std::vector<Wanted> wantedConstraints(const Tree& tree);
    // Each view placed as the root, by its frame, or kept to its content size.
    void wantViewPlacements(const Tree& tree, std::vector<Wanted>& out);
    // Each safe-area guide inset from its view.
    void wantSafeAreaGuides(const Tree& tree, std::vector<Wanted>& out);
    void wantActiveConstraints(const Tree& tree, std::vector<Wanted>& out);
    // An engine-made constraint about `item` (measured from `from`), holding
    // it to `value`.
    static Wanted engineMade(Key key, Kind kind, std::vector<LayoutSolver::Term> terms, double constant,
                             LayoutSolver::Relation relation, int level, Axis axis,
                             std::shared_ptr<LayoutItem> item, std::shared_ptr<LayoutItem> from, double value);
    // The axis of a part of a view's rectangle.
    static Axis axisOf(int part) { return part % 2 == 0 ? Axis::horizontal : Axis::vertical; }
    // Returns whether constraints were added or removed.
    bool synchronize(const Tree& tree);
    void rebuild(const Tree& tree);
    // Adds an entry's constraint. When it conflicts, it is broken and
    // reported if it is the latest of those in conflict, or if `force`;
    // otherwise the answer is false and an earlier one must give way.
    bool add(Entry& entry, bool force);
    void releaseUnusedVariables(const Tree& tree);
    Values read(const Tree& tree) const;
    void reportConflict(Entry& entry, const std::vector<LayoutSolver::ConstraintId>& conflicts);
    void reportAmbiguities(const Tree& tree, const Values& values);
    void apply(const Tree& tree, const Values& values);
    std::string describe(const Wanted& wanted) const;

    std::unique_ptr<LayoutSolver> solver_;
    std::map<std::uint64_t, Variables> variables_;
    std::map<Key, Entry> entries_;
    std::map<LayoutSolver::ConstraintId, Key> keysById_;
    // The safe-area insets the solver holds, per view item.
    std::map<std::uint64_t, EdgeInsets> safeAreaInsets_;
    // The views whose frames the solver holds.
    std::vector<std::shared_ptr<LayoutItem>> framesRead_;
    std::string lastAmbiguityReport_;
    bool needsUpdate_ = true;
};

}  // namespace ui
