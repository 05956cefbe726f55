/*
 * Turns a view tree's active constraints, plus equations the engine makes for the root,
 * hand-framed views, intrinsic sizes and safe-area guides, into linear constraints on four
 * unknowns per item, keeps one LayoutSolver in step with them, and writes the solved rectangles
 * back as frames. update runs rounds of collect, then rebuild (first time, or after an incremental
 * step fails) or synchronize, then read, reportAmbiguities and apply; apply can ask for another
 * round. Each solver constraint is an Entry under a Key, and keysById_ maps solver ids back to
 * keys so conflicts can be ordered and described. Entries go in by order, engine-made first and
 * then by activation, so the one left out of an unsatisfiable set is the latest, kept with no id.
 */
#include "platform/ui/Layout/LayoutEngine.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/ns/Console.h"
#include "platform/ui/Layout/LayoutConstraint.h"
#include "platform/ui/Layout/LayoutGuide.h"
#include "platform/ui/Layout/LayoutItem.h"
#include "platform/ui/Layout/LayoutReport.h"
#include "platform/ui/Layout/ViewLayout.h"
#include "platform/ui/View.h"

namespace ui {
namespace {

using Relation = LayoutSolver::Relation;
using Expression = LayoutSolver::Expression;

// The solver's levels: compression resistance (750) above hugging (250),
// above the weaker hugging of views that ask for less, and the probe for
// free variables below them all.
constexpr int compressionLevel = 0;
constexpr int huggingLevel = 1;
constexpr int weakHuggingLevel = 2;
constexpr int probeLevel = 3;
// Every level the engine uses must lie inside the solver's range; the probe is the highest number,
// the weakest.
static_assert(probeLevel < LayoutSolver::levelCount);

// The parts of what the engine makes for one item.
enum Part { left, top, width, height, compressWidth, hugWidth, compressHeight, hugHeight };

// Solving again after setting frames (autoresizing, safe areas) settles in
// one or two rounds; this bounds a layout that would not.
constexpr int maxRounds = 4;

// The view's rectangle without its transform, in its superview's bounds
// coordinates: what constraints place.
cg::Rect layoutRect(const View& view) {
    const ca::Layer& layer = *view.layer();
    const cg::Size size = layer.bounds().size;
    const cg::Point position = layer.position();
    const cg::Point anchor = layer.anchorPoint();
    // Inverse of the centre that apply sets. Example: position (100, 50), anchorPoint (0.5, 0.5),
    // bounds size 40 × 20 gives origin (100 − 20, 50 − 10) = (80, 40).
    return {position.x - anchor.x * size.width, position.y - anchor.y * size.height, size.width, size.height};
}

// Every attribute not listed here (top, bottom, centerY, height) counts as vertical when
// wantActiveConstraints picks a constraint's axis.
bool isHorizontal(LayoutAttribute a) {
    return a == LayoutAttribute::leading || a == LayoutAttribute::trailing || a == LayoutAttribute::centerX ||
           a == LayoutAttribute::width;
}

// Keeps exact results exact: a value that picked up rounding noise in the
// pivots goes back to the nearest multiple of 1 / (3 · 2^20), so that halves
// and thirds of device pixels come out as the numbers they stand for.
double clean(double value) {
    // The grid is 3145728 steps per point, fine enough to hold halves and thirds of common pixel
    // scales.
    constexpr double grid = 3.0 * 1048576.0;
    const double snapped = std::round(value * grid) / grid;
    // Only values within 1e-7 of a grid point are snapped; others pass through unchanged. Example:
    // 10.5000000001 × grid rounds to 33030144, which divides back to exactly 10.5, 1e-10 away, so
    // 10.5 is returned.
    return std::fabs(snapped - value) < 1e-7 ? snapped : value;
}

// Puts an expression in a single form: terms sorted by variable, repeats summed, zeros dropped.
// Example: A.leading == A.leading + 10 gives A.left·1 and A.left·−1, which merge to 0 and vanish,
// leaving only the constant.
Expression normalized(Expression e) {
    std::sort(e.terms.begin(), e.terms.end(), [](auto& a, auto& b) { return a.variable < b.variable; });
    std::vector<LayoutSolver::Term> merged;
    for (const auto& t : e.terms) {
        if (!merged.empty() && merged.back().variable == t.variable) {
            merged.back().coefficient += t.coefficient;
        } else {
            merged.push_back(t);
        }
    }
    std::erase_if(merged, [](auto& t) { return t.coefficient == 0; });
    e.terms = std::move(merged);
    return e;
}

// Compares terms only, not the constant, so synchronize can treat a change of constant as an
// update in place. It relies on both sides being normalized, since terms are matched by position.
bool sameStructure(const Expression& a, const Expression& b) {
    return std::equal(a.terms.begin(), a.terms.end(), b.terms.begin(), b.terms.end(), [](auto& x, auto& y) {
        return x.variable == y.variable && x.coefficient == y.coefficient;
    });
}

std::string axisName(int axis) {
    // The numbers follow the order of Axis (horizontal, vertical, both), which reportConflict
    // relies on when it casts an Axis to int.
    return axis == 0 ? "horizontal axis" : axis == 1 ? "vertical axis" : "both axes";
}

}  // namespace

// One layout's view of the tree. views is filled in preorder, so a superview comes before its
// subviews; takingPart holds every view a kept constraint names (a guide through its view) and all
// their ancestors; placed holds the views constraints position, never the root nor views that
// translate autoresizing masks.
struct LayoutEngine::Tree {
    View* root = nullptr;
    std::vector<View*> views;  // top down
    std::vector<std::shared_ptr<LayoutConstraint>> constraints;  // in activation order
    std::vector<std::shared_ptr<LayoutItem>> guides;  // those constraints name
    std::set<const View*> takingPart;
    std::set<const View*> placed;

    bool takesPart(const View* v) const { return takingPart.contains(v); }
    bool isPlaced(const View* v) const { return placed.contains(v); }
};

LayoutEngine::LayoutEngine() = default;

// Clears the marks apply left on views still alive, so they no longer count as held by an engine
// that is gone.
LayoutEngine::~LayoutEngine() {
    for (const auto& item : framesRead_)
        if (View* v = item->view(); v && v->layoutState_) v->layoutState_->frameReadByEngine = false;
}

// Gathering the tree

LayoutEngine::Tree LayoutEngine::collect(View& root) const {
    Tree tree;
    tree.root = &root;
    // A constraint is kept only if its items are still alive and their views lie under root. A
    // constraint with no second item, a size set to a constant, needs only its first.
    const auto usable = [&](const std::shared_ptr<LayoutItem>& item) {
        return item && item->isAlive() && item->view() && item->view()->isDescendant(&root);
    };
    const auto walk = [&](const auto& self, View& view) -> void {
        tree.views.push_back(&view);
        // Constraints are found on the view they are installed on, which holds all of their items.
        for (const auto& c : view.constraints())
            if (usable(c->firstItem()) && (!c->secondItem() || usable(c->secondItem())))
                tree.constraints.push_back(c);
        for (const auto& subview : view.subviews()) self(self, *subview);
    };
    walk(walk, root);
    // Sorting by activation order gives the order used to decide which constraint breaks in a
    // conflict.
    std::sort(tree.constraints.begin(), tree.constraints.end(),
              [](auto& a, auto& b) { return a->activationOrder() < b->activationOrder(); });

    for (const auto& c : tree.constraints) {
        for (const auto* item : {&c->firstItem(), &c->secondItem()}) {
            if (!*item) continue;
            View* view = (*item)->view();
            if ((*item)->isGuide()) {
                // Guides are gathered once each, by a linear search, however many constraints name
                // them.
                if (std::find(tree.guides.begin(), tree.guides.end(), *item) == tree.guides.end())
                    tree.guides.push_back(*item);
            } else if (view != &root && !view->translatesAutoresizingMaskIntoConstraints()) {
                tree.placed.insert(view);
            }
            // Marks the item's view and its ancestors as taking part; it stops at the first one
            // already marked, whose ancestors were marked when it was.
            for (const View* v = view; v; v = v->superview())
                if (!tree.takingPart.insert(v).second) break;
        }
    }
    return tree;
}

const LayoutEngine::Variables& LayoutEngine::variablesOf(const std::shared_ptr<LayoutItem>& item) {
    // Variables are made lazily, four per item id, and cached; they stay until
    // releaseUnusedVariables or rebuild drops them. std::map keeps the returned reference valid as
    // other items are added.
    auto it = variables_.find(item->id());
    if (it == variables_.end()) {
        Variables v{item, solver_->makeVariable(), solver_->makeVariable(), solver_->makeVariable(),
                    solver_->makeVariable()};
        it = variables_.emplace(item->id(), std::move(v)).first;
    }
    return it->second;
}

namespace {

void addAttribute(Expression& e, LayoutSolver::Variable left, LayoutSolver::Variable top,
                  LayoutSolver::Variable width, LayoutSolver::Variable height, LayoutAttribute attribute,
                  double k) {
    // Turns an attribute into unknowns scaled by k (1 for the first item, −1 for the second):
    // trailing is left + width and centerX is left + width / 2, likewise vertically.
    switch (attribute) {
        case LayoutAttribute::leading: e.terms.push_back({left, k}); break;
        case LayoutAttribute::trailing: e.terms.insert(e.terms.end(), {{left, k}, {width, k}}); break;
        case LayoutAttribute::centerX: e.terms.insert(e.terms.end(), {{left, k}, {width, k / 2}}); break;
        case LayoutAttribute::top: e.terms.push_back({top, k}); break;
        case LayoutAttribute::bottom: e.terms.insert(e.terms.end(), {{top, k}, {height, k}}); break;
        case LayoutAttribute::centerY: e.terms.insert(e.terms.end(), {{top, k}, {height, k / 2}}); break;
        case LayoutAttribute::width: e.terms.push_back({width, k}); break;
        case LayoutAttribute::height: e.terms.push_back({height, k}); break;
    }
}

}  // namespace

LayoutEngine::Wanted LayoutEngine::engineMade(Key key, Kind kind, std::vector<LayoutSolver::Term> terms,
                                              double constant, Relation relation, int level, Axis axis,
                                              std::shared_ptr<LayoutItem> item,
                                              std::shared_ptr<LayoutItem> from, double value) {
    Wanted w;
    w.key = key;
    w.kind = kind;
    // order {0, 0} puts every engine-made constraint ahead of every active one, whose order is {1,
    // activation}; among engine-made ones the key settles the order.
    w.expression = normalized({std::move(terms), constant});
    w.relation = relation;
    w.level = level;
    w.order = {0, 0};
    w.axis = axis;
    w.item = std::move(item);
    w.from = std::move(from);
    w.value = value;
    return w;
}

std::vector<LayoutEngine::Wanted> LayoutEngine::wantedConstraints(const Tree& tree) {
    std::vector<Wanted> out;
    wantViewPlacements(tree, out);
    wantSafeAreaGuides(tree, out);
    wantActiveConstraints(tree, out);
    return out;
}

void LayoutEngine::wantViewPlacements(const Tree& tree, std::vector<Wanted>& out) {
    for (View* view : tree.views) {
        if (!tree.takesPart(view)) continue;
        const auto& item = view->layoutState().item;
        const Variables v = variablesOf(item);
        const Variable vars[] = {v.left, v.top, v.width, v.height};
        // The root is pinned to (0, 0) with its bounds size: four equations var − value = 0, all
        // required.
        if (view == tree.root) {
            const cg::Size size = view->bounds().size;
            const double values[] = {0, 0, size.width, size.height};
            for (int part = left; part <= height; ++part)
                out.push_back(engineMade({nullptr, item->id(), part}, Kind::root, {{vars[part], 1}},
                                         -values[part], Relation::equal, LayoutSolver::required, axisOf(part),
                                         item, nullptr, values[part]));
        } else if (!tree.isPlaced(view)) {
            // A view taking part but not placed holds the frame it has: its left and top are
            // measured from its superview's, for example left − parent.left − 20 = 0 for a frame
            // at x = 20, while width and height are fixed outright. The zeros in parentVars are
            // never used, since only left and top add a parent term.
            const auto& parentItem = view->superview()->layoutState().item;
            const Variables p = variablesOf(parentItem);
            const Variable parentVars[] = {p.left, p.top, 0, 0};
            const cg::Rect r = layoutRect(*view);
            const double values[] = {r.origin.x, r.origin.y, r.size.width, r.size.height};
            for (int part = left; part <= height; ++part) {
                std::vector<LayoutSolver::Term> terms{{vars[part], 1}};
                if (part <= top) terms.push_back({parentVars[part], -1});
                out.push_back(engineMade({nullptr, item->id(), part}, Kind::frame, std::move(terms),
                                         -values[part], Relation::equal, LayoutSolver::required, axisOf(part),
                                         item, part <= top ? parentItem : nullptr, values[part]));
            }
        } else {
            // A placed view gets no position from the engine; only its intrinsic size is added,
            // and only where it has one.
            const cg::Size size = view->intrinsicContentSize();
            const auto keepTo = [&](Variable var, double value, int compress, int hug) {
                // Negative or NaN sizes fail this test, so an axis with no intrinsic size adds
                // nothing.
                if (!(value >= 0)) return;
                const Axis axis = compress == compressWidth ? Axis::horizontal : Axis::vertical;
                const double hugging = view->contentHuggingPriority(
                    axis == Axis::horizontal ? View::LayoutAxis::horizontal : View::LayoutAxis::vertical);
                // Compression: size − value ≥ 0 at the strongest level. Keys use parts 4 to 7, so
                // they never collide with the placement parts 0 to 3 of the same item.
                out.push_back(engineMade({nullptr, item->id(), compress}, Kind::intrinsic, {{var, 1}}, -value,
                                         Relation::greaterOrEqual, compressionLevel, axis, item, nullptr,
                                         value));
                out.push_back(engineMade(
                    {nullptr, item->id(), hug}, Kind::intrinsic, {{var, 1}}, -value, Relation::lessOrEqual,
                    hugging < View::defaultHuggingPriority ? weakHuggingLevel : huggingLevel, axis, item,
                    nullptr, value));
            };
            keepTo(v.width, size.width, compressWidth, hugWidth);
            keepTo(v.height, size.height, compressHeight, hugHeight);
        }
    }
}

void LayoutEngine::wantSafeAreaGuides(const Tree& tree, std::vector<Wanted>& out) {
    for (const auto& guide : tree.guides) {
        if (!guide->guide()->isSafeArea()) {
            // Other guides get variables only, so that read returns a rectangle for them and apply
            // can set their frame.
            variablesOf(guide);  // placed by constraints alone
            continue;
        }
        View* owner = guide->view();
        const auto& ownerItem = owner->layoutState().item;
        const Variables g = variablesOf(guide);
        const Variables o = variablesOf(ownerItem);
        const EdgeInsets insets = owner->safeAreaInsets();
        // Remembered so apply can tell when the insets have since changed and ask for another
        // round.
        safeAreaInsets_[ownerItem->id()] = insets;
        const Variable guideVars[] = {g.left, g.top, g.width, g.height};
        const Variable ownerVars[] = {o.left, o.top, o.width, o.height};
        // Example: insets top 44, bottom 34 give guide.top = owner.top + 44 and guide.height =
        // owner.height − 78.
        const double values[] = {insets.left, insets.top, insets.left + insets.right, insets.top + insets.bottom};
        for (int part = left; part <= height; ++part) {
            // Edges move in by the inset, sizes shrink by both insets.
            const double constant = part <= top ? -values[part] : values[part];
            out.push_back(engineMade({nullptr, guide->id(), part}, Kind::safeArea,
                                     {{guideVars[part], 1}, {ownerVars[part], -1}}, constant, Relation::equal,
                                     LayoutSolver::required, axisOf(part), guide, ownerItem,
                                     part <= top ? values[part] : -values[part]));
        }
    }
}

void LayoutEngine::wantActiveConstraints(const Tree& tree, std::vector<Wanted>& out) {
    for (const auto& c : tree.constraints) {
        Expression e;
        // The expression reads first − second − constant, related to zero. Example: A.leading ==
        // B.trailing + 10 gives A.left − B.left − B.width − 10. relation and level keep the Wanted
        // defaults: equal and required.
        e.constant = -c->constant();
        const Variables first = variablesOf(c->firstItem());
        addAttribute(e, first.left, first.top, first.width, first.height, c->firstAttribute(), 1);
        bool horizontal = isHorizontal(c->firstAttribute());
        bool vertical = !horizontal;
        if (c->secondItem()) {
            const Variables second = variablesOf(c->secondItem());
            addAttribute(e, second.left, second.top, second.width, second.height, c->secondAttribute(), -1);
            horizontal = horizontal || isHorizontal(c->secondAttribute());
            // The axis is both when the two attributes differ in axis, such as a width tied to a
            // height; reports then list it under either axis.
            vertical = vertical || !isHorizontal(c->secondAttribute());
        }
        Wanted w;
        // Keys of active constraints carry the constraint's address, so they never match an
        // engine-made key, whose constraint is null.
        w.key = {c.get(), 0, 0};
        w.kind = Kind::constraint;
        w.expression = normalized(std::move(e));
        w.order = {1, c->activationOrder()};
        w.axis = horizontal && vertical ? Axis::both : horizontal ? Axis::horizontal : Axis::vertical;
        w.source = c;
        out.push_back(std::move(w));
    }
}

// Keeping the solver in step

bool LayoutEngine::synchronize(const Tree& tree) {
    std::vector<Wanted> wanted = wantedConstraints(tree);
    std::map<Key, Wanted*> byKey;
    for (auto& w : wanted) byKey[w.key] = &w;

    bool structural = false;
    bool loosened = false;  // something gave way: broken constraints may now hold
    for (auto it = entries_.begin(); it != entries_.end();) {
        const auto found = byKey.find(it->first);
        const Wanted& was = it->second.wanted;
        // An entry stays when its relation, level and terms match; a change in constant alone is
        // applied in the loop below.
        if (found != byKey.end() && found->second->relation == was.relation && found->second->level == was.level &&
            sameStructure(found->second->expression, was.expression)) {
            ++it;
            continue;
        }
        // A broken entry has no id and is simply dropped. Any removal may free room, so entries
        // broken earlier get another try.
        if (it->second.id) {
            solver_->remove(*it->second.id);
            keysById_.erase(*it->second.id);
        }
        it = entries_.erase(it);
        structural = loosened = true;
    }

    // Pointers into entries_ stay valid while later keys are inserted, since std::map nodes never
    // move.
    std::vector<Entry*> pending;
    for (auto& w : wanted) {
        const auto it = entries_.find(w.key);
        if (it == entries_.end()) {
            Entry& entry = entries_[w.key];
            entry.wanted = std::move(w);
            pending.push_back(&entry);
            continue;
        }
        Entry& entry = it->second;
        const double before = entry.wanted.expression.constant;
        entry.wanted = std::move(w);
        // An unchanged constant needs nothing. A broken entry (no id) takes the new constant only
        // in its Wanted and is retried below, since loosened is now set.
        if (entry.wanted.expression.constant == before) continue;
        loosened = true;
        // When the solver cannot take the new constant in place, the whole solver is rebuilt from
        // the wanted set in order.
        if (entry.id && !solver_->setConstant(*entry.id, entry.wanted.expression.constant)) {
            rebuild(tree);
            return true;
        }
    }
    if (loosened) {
        // After anything loosened, every broken entry is retried along with the new ones.
        for (auto& [key, entry] : entries_)
            if (!entry.id && std::find(pending.begin(), pending.end(), &entry) == pending.end())
                pending.push_back(&entry);
    }
    // Adding in order means that when the added entry conflicts, the installed ones it meets are
    // normally earlier, and it is the one to break.
    std::sort(pending.begin(), pending.end(), [](const Entry* a, const Entry* b) {
        return std::tie(a->wanted.order, a->wanted.key) < std::tie(b->wanted.order, b->wanted.key);
    });
    for (Entry* entry : pending) {
        // false means an installed, later constraint is in the way; it cannot be taken out in
        // place, so all is rebuilt in order.
        if (!add(*entry, false)) {
            rebuild(tree);
            return true;
        }
        // The result counts as structural when a removal happened or a pending entry actually went
        // in; it decides whether ambiguities are checked.
        structural = structural || entry->id.has_value();
    }
    releaseUnusedVariables(tree);
    return structural;
}

void LayoutEngine::rebuild(const Tree& tree) {
    // Reports are carried over by key so that a rebuild does not print again a conflict already
    // reported unchanged.
    std::map<Key, std::string> reports;
    for (const auto& [key, entry] : entries_) reports[key] = entry.lastReport;
    solver_ = std::make_unique<LayoutSolver>();
    // Old variables and ids belong to the old solver; they are cleared before wantedConstraints
    // makes new ones through variablesOf.
    variables_.clear();
    entries_.clear();
    keysById_.clear();
    std::vector<Wanted> wanted = wantedConstraints(tree);
    std::stable_sort(wanted.begin(), wanted.end(), [](const Wanted& a, const Wanted& b) {
        return std::tie(a.order, a.key) < std::tie(b.order, b.key);
    });
    for (auto& w : wanted) {
        Entry& entry = entries_[w.key];
        entry.lastReport = reports[w.key];
        entry.wanted = std::move(w);
        // Forced: added one by one in order, each conflict breaks the entry being added, the
        // latest of those in conflict.
        add(entry, true);
    }
}

bool LayoutEngine::add(Entry& entry, bool force) {
    std::vector<LayoutSolver::ConstraintId> conflicts;
    const Wanted& w = entry.wanted;
    const auto id = solver_->add(w.expression, w.relation, w.level, &conflicts);
    if (id) {
        entry.id = id;
        // keysById_ lets conflicts returned by the solver be traced back to their entries.
        keysById_[*id] = w.key;
        // Clearing the last report lets the same conflict be reported again if it comes back after
        // this entry held.
        entry.lastReport.clear();
        return true;
    }
    entry.id.reset();
    if (!force) {
        for (const auto c : conflicts)
            if (entries_.at(keysById_.at(c)).wanted.order > w.order) return false;
    }
    reportConflict(entry, conflicts);
    return true;
}

void LayoutEngine::releaseUnusedVariables(const Tree& tree) {
    std::set<std::uint64_t> used;
    // Views taking part and the tree's guides keep their variables; the variables of every other
    // item are released with its saved insets. It runs after synchronize's removals and adds.
    for (const View* view : tree.takingPart) used.insert(view->layoutState().item->id());
    for (const auto& guide : tree.guides) used.insert(guide->id());
    for (auto it = variables_.begin(); it != variables_.end();) {
        if (used.contains(it->first)) {
            ++it;
            continue;
        }
        for (const Variable v : {it->second.left, it->second.top, it->second.width, it->second.height})
            solver_->releaseVariable(v);
        safeAreaInsets_.erase(it->first);
        it = variables_.erase(it);
    }
}

LayoutEngine::Values LayoutEngine::read(const Tree&) const {
    Values values;
    // Every item with variables, views and guides alike, gets its rectangle in the root's
    // coordinates, each value passed through clean.
    for (const auto& [id, v] : variables_) {
        values[id] = {clean(solver_->value(v.left)), clean(solver_->value(v.top)), clean(solver_->value(v.width)),
                      clean(solver_->value(v.height))};
    }
    return values;
}

// Reports

std::string LayoutEngine::describe(const Wanted& w) const {
    // Engine-made kinds are described as equations from key.part, value, item and from.
    if (w.kind == Kind::constraint) return w.source->description();
    static const char* const names[] = {"leading", "top", "width", "height"};
    const int part = w.key.part;
    const std::string self = w.item->description();
    switch (w.kind) {
        case Kind::root:
            return self + "." + names[part] + " == " + ns::describe(w.value) + " (the root of the tree)";
        case Kind::frame:
            if (part <= top)
                return self + "." + names[part] + " == " + w.from->description() + "." + names[part] + " + " +
                       ns::describe(w.value) + " (its frame, set by hand)";
            return self + "." + names[part] + " == " + ns::describe(w.value) + " (its frame, set by hand)";
        case Kind::intrinsic: {
            // Parts 4 and 5 are the width pair and 6 and 7 the height pair; even parts are
            // compression (>=), odd parts hugging (<=).
            const bool compress = part == compressWidth || part == compressHeight;
            return self + "." + (part <= hugWidth ? "width" : "height") + (compress ? " >= " : " <= ") +
                   ns::describe(w.value) + (compress ? " (compression resistance 750)" : " (hugging 250)");
        }
        case Kind::safeArea:
            // value is negative for sizes, so a size prints as "owner.height − 78" and an edge as
            // "owner.top + 44".
            return self + "." + names[part] + " == " + w.from->description() + "." + names[part] +
                   (w.value < 0 ? " - " : " + ") + ns::describe(std::fabs(w.value)) + " (the safe-area insets)";
        case Kind::constraint: break;
    }
    return self;
}

void LayoutEngine::reportConflict(Entry& entry, const std::vector<LayoutSolver::ConstraintId>& conflicts) {
    std::vector<const Wanted*> involved;
    for (const auto c : conflicts) involved.push_back(&entries_.at(keysById_.at(c)).wanted);
    // The conflicting installed constraints are listed by order, and the broken entry last.
    std::sort(involved.begin(), involved.end(),
              [](const Wanted* a, const Wanted* b) { return std::tie(a->order, a->key) < std::tie(b->order, b->key); });
    involved.push_back(&entry.wanted);

    std::vector<std::string> views;
    // Views are listed once each, by description, from both items of every constraint involved.
    const auto noteView = [&](const std::shared_ptr<LayoutItem>& item) {
        if (!item || !item->view()) return;
        const std::string d = describeView(*item->view());
        if (std::find(views.begin(), views.end(), d) == views.end()) views.push_back(d);
    };
    for (const Wanted* w : involved) {
        noteView(w->source ? w->source->firstItem() : w->item);
        noteView(w->source ? w->source->secondItem() : w->from);
    }

    std::string text = "Layout: unable to satisfy these constraints at once, in the " +
                       axisName(static_cast<int>(entry.wanted.axis)) + ":\n";
    for (const Wanted* w : involved) text += "    " + describe(*w) + "\n";
    text += "  Breaking the latest: " + describe(entry.wanted) + "\n  Views:";
    for (const auto& v : views) text += " " + v;
    // The same text for the same entry is printed once, so a conflict that persists across layouts
    // does not repeat.
    if (text == entry.lastReport) return;
    entry.lastReport = text;
    LayoutReport::emit(text);
}

void LayoutEngine::reportAmbiguities(const Tree& tree, const Values& values) {
    // A variable is free when a nudge at the weakest level moves it: no
    // stronger constraint holds it where it is.
    const auto moves = [&](Variable var, double at) {
        // Variables the solver reports as unable to move are settled without a probe.
        if (!solver_->mayMove(var)) return false;
        // Asks the variable to sit one point past its solved value at the weakest level; if
        // nothing stronger holds it, it moves. Example: a view with a leading constraint and no
        // width or intrinsic width solves to width w, and the probe pulls it to w + 1, a shift of
        // 1 > 0.5, so its size is reported free. The probe is removed right after.
        const auto probe = solver_->add({{{var, 1.0}}, -(at + 1.0)}, Relation::equal, probeLevel);
        const double moved = solver_->value(var);
        solver_->remove(*probe);
        return std::fabs(moved - at) > 0.5;
    };
    std::string text;
    for (const View* view : tree.views) {
        if (!tree.isPlaced(view)) continue;
        const auto& item = view->layoutState().item;
        const Variables& v = variables_.at(item->id());
        const cg::Rect& r = values.at(item->id());
        // Rows are the axes (0 horizontal, 1 vertical); columns are position then size.
        const bool free[2][2] = {{moves(v.left, r.origin.x), moves(v.width, r.size.width)},
                                 {moves(v.top, r.origin.y), moves(v.height, r.size.height)}};
        for (int axis = 0; axis < 2; ++axis) {
            if (!free[axis][0] && !free[axis][1]) continue;
            text += "  " + describeView(*view) + ": its " +
                    (free[axis][0] && free[axis][1] ? "position and size" : free[axis][0] ? "position" : "size") +
                    " in the " + axisName(axis) + ". Its constraints in that axis:\n";
            bool any = false;
            for (const auto& [key, entry] : entries_) {
                const Wanted& w = entry.wanted;
                const bool sameAxis = w.axis == Axis::both || static_cast<int>(w.axis) == axis;
                // Engine-made entries count through their item, active ones through either of
                // their items.
                const bool names = w.source ? (w.source->firstItem() == item || w.source->secondItem() == item)
                                            : w.item == item;
                if (!sameAxis || !names) continue;
                text += "    " + describe(w) + "\n";
                any = true;
            }
            if (!any) text += "    none\n";
        }
    }
    // Repeats across layouts are suppressed; an empty text also resets the memory, so an ambiguity
    // that returns after a clean layout is reported again.
    if (text == lastAmbiguityReport_) return;
    lastAmbiguityReport_ = text;
    if (!text.empty()) LayoutReport::emit("Layout: ambiguous; the constraints leave free\n" + text);
}

// Solving and setting frames

void LayoutEngine::update(View& root) {
    // needsUpdate_ is cleared before the round so that apply, or a change made while frames are
    // set, can ask for another; at most maxRounds run.
    for (int round = 0; round < maxRounds && needsUpdate_; ++round) {
        needsUpdate_ = false;
        const Tree tree = collect(root);
        // A rebuild counts as structural, so the first layout always checks for ambiguities.
        bool structural = true;
        if (!solver_) {
            rebuild(tree);
        } else {
            structural = synchronize(tree);
        }
        const Values values = read(tree);
        // Ambiguities are probed only after constraints were added or removed, since each probe
        // costs the solver extra solves.
        if (structural) reportAmbiguities(tree, values);
        apply(tree, values);
    }
}

void LayoutEngine::apply(const Tree& tree, const Values& values) {
    // A change to a frame the solver holds needs another solve.
    for (const auto& item : framesRead_)
        if (View* v = item->view(); v && v->layoutState_) v->layoutState_->frameReadByEngine = false;
    framesRead_.clear();
    for (View* view : tree.views) {
        // Views taking part but not placed, the root included, are the ones whose frames feed the
        // solver.
        if (!tree.takesPart(view) || tree.isPlaced(view)) continue;
        view->layoutState().frameReadByEngine = true;
        framesRead_.push_back(view->layoutState().item);
    }

    for (View* view : tree.views) {
        if (!tree.isPlaced(view)) continue;
        const cg::Rect& r = values.at(view->layoutState().item->id());
        const cg::Rect& p = values.at(view->superview()->layoutState().item->id());
        // Frames are relative to the superview, whose rectangle is in the values, since a placed
        // view's ancestors take part. Example: a view solved at (120, 80) under a superview at
        // (100, 50) gets origin (20, 30).
        const cg::Rect frame(r.origin.x - p.origin.x, r.origin.y - p.origin.y, r.size.width, r.size.height);
        const cg::Rect now = layoutRect(*view);
        // Views already in place are left alone, so setters are not called for nothing.
        if (now.origin == frame.origin && now.size == frame.size) continue;
        // Through the bounds and the centre, as layoutRect reads them, so a
        // transform applies about the placed rectangle.
        if (now.size != frame.size) {
            cg::Rect bounds = view->bounds();
            bounds.size = frame.size;
            view->setBounds(bounds);
        }
        const cg::Point anchor = view->layer()->anchorPoint();
        // The inverse of layoutRect: origin plus anchor times size. Example: frame (20, 30, 40,
        // 20) with anchor (0.5, 0.5) sets centre (40, 40).
        view->setCenter({frame.origin.x + anchor.x * frame.size.width, frame.origin.y + anchor.y * frame.size.height});
    }
    for (const auto& item : tree.guides) {
        LayoutGuide* guide = item->guide();
        if (guide->isSafeArea()) {
            const auto& owner = guide->owningView()->layoutState().item;
            // Safe-area guides get no frame here; if the owner's insets now differ from those
            // solved with, for instance after the frames just set, another round is asked for.
            if (guide->owningView()->safeAreaInsets() != safeAreaInsets_[owner->id()]) needsUpdate_ = true;
            continue;
        }
        const cg::Rect& g = values.at(item->id());
        const cg::Rect& o = values.at(guide->owningView()->layoutState().item->id());
        // Other guides get their solved rectangle relative to their owning view.
        guide->layoutFrame_ = {g.origin.x - o.origin.x, g.origin.y - o.origin.y, g.size.width, g.size.height};
    }
}

}  // namespace ui
