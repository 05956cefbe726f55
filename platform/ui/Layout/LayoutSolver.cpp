/*
 * Keeps a simplex tableau in rows_, where each basic symbol equals a sorted linear form over
 * parametric symbols. Parametric symbols all sit at zero, so a basic variable's value is its row's
 * constant. External variables may take any sign, while slack, error and dummy symbols must stay
 * non-negative, and the simplex steps never choose a dummy to enter. add turns an expression into
 * a row, solves it for a subject or runs an artificial phase, then re-runs the primal simplex over
 * the objective_ levels. remove drops the row of the constraint's marker, after pivoting the
 * marker into the basis if needed. setConstant shifts row constants and queues rows that went
 * negative in infeasible_, which the dual simplex then clears.
 */
#include "platform/ui/Layout/LayoutSolver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ns/FatalError.h"

namespace ui {
namespace {

// Tolerance below which coefficients and constants count as zero, so rounding left by repeated
// pivots neither keeps dead cells nor starts pivots.
constexpr double epsilon = 1e-8;

bool nearZero(double value) { return std::fabs(value) < epsilon; }

}  // namespace

// Rows

double LayoutSolver::Row::coefficient(Symbol symbol) const {
    // Binary search over the cells, which stay sorted by symbol; a symbol with no cell has
    // coefficient 0.
    const auto it = std::lower_bound(cells.begin(), cells.end(), symbol,
                                     [](const auto& cell, Symbol s) { return cell.first < s; });
    return it != cells.end() && it->first == symbol ? it->second : 0.0;
}

void LayoutSolver::Row::insert(Symbol symbol, double coefficient) {
    const auto it = std::lower_bound(cells.begin(), cells.end(), symbol,
                                     [](const auto& cell, Symbol s) { return cell.first < s; });
    // An existing cell absorbs the addition and is dropped if it cancels, as 3 added to −3; a new
    // cell is kept only when non-negligible and goes in at its sorted place.
    if (it != cells.end() && it->first == symbol) {
        it->second += coefficient;
        if (nearZero(it->second)) cells.erase(it);
    } else if (!nearZero(coefficient)) {
        cells.insert(it, {symbol, coefficient});
    }
}

void LayoutSolver::Row::insert(const Row& other, double coefficient) {
    constant += other.constant * coefficient;
    // Merges the two sorted cell lists in one pass, so the result stays sorted without a re-sort;
    // sums that cancel to near zero are left out.
    std::vector<std::pair<Symbol, double>> merged;
    merged.reserve(cells.size() + other.cells.size());
    auto a = cells.begin();
    auto b = other.cells.begin();
    while (a != cells.end() || b != other.cells.end()) {
        if (b == other.cells.end() || (a != cells.end() && a->first < b->first)) {
            // Cells found only in this row keep their coefficient unscaled.
            merged.push_back(*a++);
        } else if (a == cells.end() || b->first < a->first) {
            const double c = b->second * coefficient;
            if (!nearZero(c)) merged.push_back({b->first, c});
            ++b;
        } else {
            const double c = a->second + b->second * coefficient;
            if (!nearZero(c)) merged.push_back({a->first, c});
            ++a;
            ++b;
        }
    }
    cells = std::move(merged);
}

void LayoutSolver::Row::remove(Symbol symbol) {
    std::erase_if(cells, [symbol](const auto& cell) { return cell.first == symbol; });
}

void LayoutSolver::Row::reverseSign() {
    constant = -constant;
    for (auto& cell : cells) cell.second = -cell.second;
}

void LayoutSolver::Row::solveFor(Symbol symbol) {
    // The row reads 0 = constant + c·symbol + rest, so symbol = −(constant + rest)/c: 0 = 6 + 2x −
    // y gives x = −3 + 0.5y. Needs a non-zero coefficient for symbol.
    const double factor = -1.0 / coefficient(symbol);
    remove(symbol);
    constant *= factor;
    for (auto& cell : cells) cell.second *= factor;
}

void LayoutSolver::Row::solveFor(Symbol lhs, Symbol rhs) {
    // lhs = this becomes 0 = this − lhs, which is then solved for rhs.
    insert(lhs, -1.0);
    solveFor(rhs);
}

void LayoutSolver::Row::substitute(Symbol symbol, const Row& row) {
    // Scales the replacing row by the symbol's old coefficient: 2x with x = 1 + y becomes 2 + 2y.
    const double c = coefficient(symbol);
    if (c == 0) return;
    remove(symbol);
    insert(row, c);
}

// Variables

LayoutSolver::Symbol LayoutSolver::makeSymbol(Kind kind) {
    // A symbol is its index in kinds_; index 0 is taken from the start, so 0 can mean no symbol.
    kinds_.push_back(kind);
    return static_cast<Symbol>(kinds_.size() - 1);
}

LayoutSolver::Variable LayoutSolver::makeVariable() { return makeSymbol(Kind::external); }

// Only a basic variable has a row here; for a parametric one the erase does nothing.
void LayoutSolver::releaseVariable(Variable variable) { rows_.erase(variable); }

double LayoutSolver::value(Variable variable) const {
    const auto it = rows_.find(variable);
    // A variable without a row is parametric and so at zero.
    return it == rows_.end() ? 0.0 : it->second.constant;
}

bool LayoutSolver::mayMove(Variable variable) const {
    const auto it = rows_.find(variable);
    if (it == rows_.end()) return true;  // a parameter of its own
    // Each parametric symbol in the variable's row moves it when it changes; one that changes at
    // no cost lets the variable move.
    for (const auto& [symbol, coefficient] : it->second.cells) {
        if (kinds_[symbol] == Kind::dummy) continue;
        // A parameter whose increase costs something stays at zero.
        bool costs = false;
        // The strongest level with a non-negligible coefficient decides, as in the lexicographic
        // objective: a positive cost at level 0 counts whatever level 1 says.
        for (const auto& level : objective_) {
            const double c = level.coefficient(symbol);
            if (c > epsilon) costs = true;
            if (std::fabs(c) > epsilon) break;
        }
        // Unless the deciding level charges for it, the parameter counts as free, so the variable
        // may move.
        if (!costs) return true;
    }
    // Every non-dummy parameter in the row costs something to raise, so each optimum keeps the
    // variable at this value.
    return false;
}

// Adding and removing

LayoutSolver::Row LayoutSolver::createRow(const Expression& expression, Relation relation, int level, Tag& tag) {
    Row row;
    row.constant = expression.constant;
    for (const Term& term : expression.terms) {
        if (nearZero(term.coefficient)) continue;
        // A basic variable is replaced by its row, so the new row is written over parametric
        // symbols only, like every row in the tableau.
        if (const auto it = rows_.find(term.variable); it != rows_.end()) {
            row.insert(it->second, term.coefficient);
        } else {
            row.insert(term.variable, term.coefficient);
        }
    }
    // The expression becomes an equation with a slack for an inequality,
    // error symbols for a preferred constraint, a dummy for a required
    // equality (which marks the constraint in the tableau).
    if (relation != Relation::equal) {
        // For ≤ the slack is added (expression + s = 0 means expression = −s ≤ 0); for ≥ it is
        // subtracted.
        const double coefficient = relation == Relation::lessOrEqual ? 1.0 : -1.0;
        tag.marker = makeSymbol(Kind::slack);
        tag.markerCoefficient = coefficient;
        row.insert(tag.marker, coefficient);
        if (level != required) {
            // The error symbol absorbs any violation of the preferred inequality, and weighting it
            // 1 at its level makes the objective minimise that violation.
            tag.other = makeSymbol(Kind::error);
            row.insert(tag.other, -coefficient);
            objective_[level].insert(tag.other, 1.0);
        }
    } else if (level != required) {
        // One error per direction of violation, expression − marker + other = 0, both counted in
        // the level's objective.
        tag.marker = makeSymbol(Kind::error);
        tag.other = makeSymbol(Kind::error);
        tag.markerCoefficient = -1.0;
        row.insert(tag.marker, -1.0);
        row.insert(tag.other, 1.0);
        objective_[level].insert(tag.marker, 1.0);
        objective_[level].insert(tag.other, 1.0);
    } else {
        // Never chosen to enter by the simplex, the dummy holds the equality exact, while its
        // cells in rows record which constraint a row came from.
        tag.marker = makeSymbol(Kind::dummy);
        tag.markerCoefficient = 1.0;
        row.insert(tag.marker, 1.0);
    }
    // A non-negative constant lets a restricted subject, or an artificial variable, start at a
    // feasible value.
    if (row.constant < 0) row.reverseSign();
    return row;
}

LayoutSolver::Symbol LayoutSolver::chooseSubject(const Row& row, const Tag& tag) const {
    // An unrestricted variable may take any value, so it is always an acceptable subject.
    for (const auto& [symbol, coefficient] : row.cells)
        if (kinds_[symbol] == Kind::external) return symbol;
    // With the row's constant non-negative, a pivotable symbol with a negative coefficient solves
    // to a non-negative value: 0 = 4 − 2m + … gives m = 2 + ….
    if (isPivotable(tag.marker) && row.coefficient(tag.marker) < 0) return tag.marker;
    if (tag.other && isPivotable(tag.other) && row.coefficient(tag.other) < 0) return tag.other;
    // 0: no subject; add then treats the row as redundant, contradictory or for the artificial
    // phase.
    return 0;
}

bool LayoutSolver::allDummies(const Row& row) const {
    // True for a row with no cells as well, where only the constant is left.
    return std::all_of(row.cells.begin(), row.cells.end(),
                       [this](const auto& cell) { return kinds_[cell.first] == Kind::dummy; });
}

void LayoutSolver::collectConflicts(const Row& row, std::vector<ConstraintId>* conflicts) const {
    if (!conflicts) return;
    for (const auto& [symbol, coefficient] : row.cells) {
        const auto owner = owners_.find(symbol);
        // Only required constraints are reported; symbols with no owner, such as those of the
        // constraint being added, are passed over.
        if (owner == owners_.end() || constraints_.at(owner->second).level != required) continue;
        // Several symbols may belong to one constraint, so each id is listed once.
        if (std::find(conflicts->begin(), conflicts->end(), owner->second) == conflicts->end())
            conflicts->push_back(owner->second);
    }
}

std::optional<LayoutSolver::ConstraintId> LayoutSolver::add(const Expression& expression, Relation relation,
                                                            int level, std::vector<ConstraintId>* conflicts) {
    // Any level but required indexes objective_, which has levelCount rows.
    if (level != required && (level < 0 || level >= levelCount)) ns::fatalError("A constraint level out of range");
    Tag tag;
    tag.level = level;
    // Kept so setConstant can measure how far a new constant moves.
    tag.constant = expression.constant;
    Row row = createRow(expression, relation, level, tag);
    Symbol subject = chooseSubject(row, tag);
    // With x = 10 required, adding x = 20 required leaves 10 + d1 − d2 after substitution: only
    // dummies and constant 10, so it conflicts with the first constraint, owner of d1.
    if (!subject && allDummies(row)) {
        if (!nearZero(row.constant)) {
            // A combination of required equalities that does not add up.
            collectConflicts(row, conflicts);
            return std::nullopt;
        }
        subject = tag.marker;  // redundant: it adds nothing but its marker
    }
    if (!subject) {
        // A preferred constraint always finds a subject, since one of its two fresh pivotable
        // symbols has a negative coefficient, so only required rows reach the artificial phase.
        if (!addWithArtificialVariable(row, conflicts)) {
            // Leave nothing of it behind in the tableau.
            if (const auto it = rows_.find(tag.marker); it != rows_.end()) {
                rows_.erase(it);
            } else if (const Symbol leaving = markerLeavingSymbol(tag.marker)) {
                // A non-basic marker is first pivoted into the basis so its row can be erased.
                pivot(leaving, tag.marker);
                rows_.erase(tag.marker);
            }
            return std::nullopt;
        }
    } else {
        row.solveFor(subject);
        substitute(subject, row);
        rows_.emplace(subject, std::move(row));
    }
    // Ids start at 1 and only count up, so none is reused.
    const ConstraintId id = nextConstraint_++;
    constraints_.emplace(id, tag);
    // owners_ lets collectConflicts map a symbol in a row back to its constraint.
    owners_.emplace(tag.marker, id);
    if (tag.other) owners_.emplace(tag.other, id);
    // The new row and objective cells may make the old optimum beatable, so the primal simplex
    // runs again.
    optimize(false);
    return id;
}

bool LayoutSolver::addWithArtificialVariable(const Row& row, std::vector<ConstraintId>* conflicts) {
    // Minimise an artificial variable standing for the row: the row can join
    // the tableau when the artificial variable can reach zero.
    const Symbol art = makeSymbol(Kind::slack);
    // The artificial symbol is restricted and stands for the whole row, art = row, starting at the
    // row's non-negative constant.
    rows_.emplace(art, row);
    // A copy serves as this phase's objective; substitute keeps it current through the pivots.
    artificial_ = row;
    optimize(true);
    // The objective's constant is the least value art reaches; zero means the row can hold.
    const bool success = nearZero(artificial_->constant);
    if (!success) collectConflicts(*artificial_, conflicts);
    artificial_.reset();

    // Still basic: its row is dropped, or pivoted so that art turns parametric at zero.
    if (const auto it = rows_.find(art); it != rows_.end()) {
        Row artRow = std::move(it->second);
        rows_.erase(it);
        // An empty row holds only art's value, so dropping it loses no relation.
        if (artRow.cells.empty()) return success;
        const auto pivotable = std::find_if(artRow.cells.begin(), artRow.cells.end(),
                                            [this](const auto& cell) { return isPivotable(cell.first); });
        if (pivotable == artRow.cells.end()) return false;
        const Symbol entering = pivotable->first;
        // art = row becomes entering = …, which replaces entering everywhere.
        artRow.solveFor(art, entering);
        substitute(entering, artRow);
        rows_.emplace(entering, std::move(artRow));
    }
    // art is now a parameter at zero, so deleting its cells changes no value and leaves row = 0
    // enforced.
    for (auto& [basic, r] : rows_) r.remove(art);
    for (auto& level : objective_) level.remove(art);
    return success;
}

void LayoutSolver::remove(ConstraintId id) {
    const auto found = constraints_.find(id);
    if (found == constraints_.end()) return;
    // A copy, since the map entry is erased next.
    const Tag tag = found->second;
    constraints_.erase(found);
    owners_.erase(tag.marker);
    if (tag.other) owners_.erase(tag.other);

    // A preferred constraint's errors leave the objective first, or it would keep charging for a
    // constraint that is gone.
    if (tag.level != required) {
        removeMarkerEffects(tag.marker, tag.level);
        if (tag.other) removeMarkerEffects(tag.other, tag.level);
    }
    // A basic marker's row carries the constraint's equation, so erasing it drops the constraint.
    if (const auto it = rows_.find(tag.marker); it != rows_.end()) {
        rows_.erase(it);
    } else {
        // Otherwise the marker enters the basis in the row markerLeavingSymbol picks, and that row
        // is erased.
        const Symbol leaving = markerLeavingSymbol(tag.marker);
        if (!leaving) ns::fatalError("Layout solver: no row to remove a constraint from");
        pivot(leaving, tag.marker);
        rows_.erase(tag.marker);
    }
    // The objective has changed, so its optimum is sought again.
    optimize(false);
}

void LayoutSolver::removeMarkerEffects(Symbol marker, int level) {
    // Slack markers never enter the objective, so only error symbols are subtracted.
    if (kinds_[marker] != Kind::error) return;
    if (const auto it = rows_.find(marker); it != rows_.end()) {
        // A basic error is present in the objective through its row, so the row is subtracted.
        objective_[level].insert(it->second, -1.0);
    } else {
        objective_[level].insert(marker, -1.0);
    }
}

LayoutSolver::Symbol LayoutSolver::markerLeavingSymbol(Symbol marker) const {
    // Prefer the row that keeps the tableau feasible: the tightest ratio
    // among restricted rows where the marker has a negative coefficient,
    // then among those where it is positive, then any unrestricted row.
    double firstRatio = std::numeric_limits<double>::max();
    double secondRatio = std::numeric_limits<double>::max();
    Symbol first = 0, second = 0, third = 0;
    for (const auto& [basic, row] : rows_) {
        const double c = row.coefficient(marker);
        if (c == 0) continue;
        // An unrestricted basic may take any value, so its row is the last resort.
        if (kinds_[basic] == Kind::external) {
            if (!third) third = basic;
        } else if (c < 0) {
            // How far the marker can grow before this basic reaches zero: constant 6 and
            // coefficient −3 give 2.
            const double ratio = -row.constant / c;
            if (ratio < firstRatio) {
                firstRatio = ratio;
                first = basic;
            }
        } else {
            // With a positive coefficient, the ratio bounds how far the marker can fall instead.
            const double ratio = row.constant / c;
            if (ratio < secondRatio) {
                secondRatio = ratio;
                second = basic;
            }
        }
    }
    return first ? first : second ? second : third;
}

// Changing a constant

bool LayoutSolver::setConstant(ConstraintId id, double constant) {
    // std::map::at throws for an unknown id.
    Tag& tag = constraints_.at(id);
    const double delta = constant - tag.constant;
    tag.constant = constant;
    if (delta == 0) return true;
    // With the new constant the equation holds for marker' = marker −
    // shift: replace the marker by marker' + shift all through the tableau.
    const double shift = delta / tag.markerCoefficient;
    // For x − 10 ≥ 0 the equation is x − 10 − s = 0, markerCoefficient −1; a new constant −30
    // gives delta −20 and shift 20, so s' = s − 20. With x at 15, s = 5 becomes −15 and is queued.
    if (const auto it = rows_.find(tag.marker); it != rows_.end()) {
        it->second.constant -= shift;
        if (it->second.constant < 0) infeasible_.push_back(tag.marker);
    } else {
        // A parametric marker appears in rows as c·(marker' + shift), adding c·shift to each
        // constant.
        for (auto& [basic, row] : rows_) {
            const double c = row.coefficient(tag.marker);
            if (c == 0) continue;
            row.constant += c * shift;
            if (isRestricted(basic) && row.constant < 0) infeasible_.push_back(basic);
        }
    }
    for (const auto& [basic, row] : rows_) {
        // A basic dummy off zero means a required equality is broken; false tells the owner to
        // rebuild.
        if (kinds_[basic] == Kind::dummy && !nearZero(row.constant)) {
            infeasible_.clear();
            return false;
        }
    }
    // The dual simplex then repairs the queued negative rows.
    return dualOptimize();
}

// Simplex steps

void LayoutSolver::substitute(Symbol symbol, const Row& row) {
    // Restricted basics that go negative are queued for dualOptimize, which skips any that no
    // longer are when reached.
    for (auto& [basic, r] : rows_) {
        r.substitute(symbol, row);
        if (isRestricted(basic) && r.constant < 0) infeasible_.push_back(basic);
    }
    for (auto& level : objective_) level.substitute(symbol, row);
    // The artificial objective exists only during addWithArtificialVariable and must follow the
    // same pivots.
    if (artificial_) artificial_->substitute(symbol, row);
}

void LayoutSolver::pivot(Symbol leaving, Symbol entering) {
    // leaving must be basic: its row is dereferenced without a check.
    const auto it = rows_.find(leaving);
    Row row = std::move(it->second);
    rows_.erase(it);
    // leaving = row is solved for entering, which is replaced everywhere and becomes basic.
    row.solveFor(leaving, entering);
    substitute(entering, row);
    rows_.emplace(entering, std::move(row));
}

int LayoutSolver::compareReducedCosts(Symbol a, double da, Symbol b, double db) const {
    for (const auto& level : objective_) {
        const double x = level.coefficient(a) / da;
        const double y = level.coefficient(b) / db;
        // Differences within epsilon pass the decision to the next weaker level.
        if (x < y - epsilon) return -1;
        if (x > y + epsilon) return 1;
    }
    return 0;
}

LayoutSolver::Symbol LayoutSolver::enteringSymbol(bool artificial) const {
    // Bland's rule: the lowest symbol that improves the objective, so that
    // degenerate pivots cannot cycle.
    if (artificial) {
        // In the artificial phase the artificial row alone is the objective; cells are sorted, so
        // the first improving one is the lowest.
        for (const auto& [symbol, c] : artificial_->cells)
            if (kinds_[symbol] != Kind::dummy && c < -epsilon) return symbol;
        return 0;
    }
    // Walk the levels' sorted cells side by side, symbol by symbol.
    std::array<std::size_t, levelCount> at{};
    for (;;) {
        Symbol symbol = 0;
        for (int l = 0; l < levelCount; ++l) {
            const auto& cells = objective_[l].cells;
            // The smallest symbol still unread at any level is examined next.
            if (at[l] < cells.size() && (!symbol || cells[at[l]].first < symbol)) symbol = cells[at[l]].first;
        }
        if (!symbol) return 0;
        bool decided = false, improves = false;
        for (int l = 0; l < levelCount; ++l) {
            const auto& cells = objective_[l].cells;
            // at[l] advances at every level holding the symbol, even after the decision, so the
            // walks stay aligned.
            if (at[l] >= cells.size() || cells[at[l]].first != symbol) continue;
            const double c = cells[at[l]++].second;
            if (decided) continue;
            // The strongest non-negligible level decides: +1 at level 0 with −5 at level 1 worsens
            // level 0, so it does not improve.
            if (c < -epsilon || c > epsilon) {
                decided = true;
                improves = c < 0;
            }
        }
        if (improves && kinds_[symbol] != Kind::dummy) return symbol;
    }
}

LayoutSolver::Symbol LayoutSolver::leavingSymbol(Symbol entering) const {
    double best = std::numeric_limits<double>::max();
    Symbol leaving = 0;
    for (const auto& [basic, row] : rows_) {
        // An unrestricted basic may go negative, so it never limits the step.
        if (kinds_[basic] == Kind::external) continue;
        const double c = row.coefficient(entering);
        // Only rows where the entering symbol has a negative coefficient shrink as it grows.
        if (c >= 0) continue;
        // s = 4 − 2e allows e up to 2 and t = 3 − e up to 3, so s leaves.
        const double ratio = -row.constant / c;
        if (ratio < best) {
            best = ratio;
            leaving = basic;
        }
    }
    return leaving;
}

void LayoutSolver::optimize(bool artificial) {
    while (const Symbol entering = enteringSymbol(artificial)) {
        const Symbol leaving = leavingSymbol(entering);
        // Every objective here is a sum of non-negative errors.
        if (!leaving) ns::fatalError("Layout solver: the objective is unbounded");
        pivot(leaving, entering);
    }
}

LayoutSolver::Symbol LayoutSolver::dualEnteringSymbol(const Row& row) const {
    Symbol entering = 0;
    double enteringCoefficient = 0;
    for (const auto& [symbol, c] : row.cells) {
        // Raising a symbol with a positive coefficient lifts the negative constant; dummies are
        // never chosen.
        if (kinds_[symbol] == Kind::dummy || c <= epsilon) continue;
        // The least reduced cost per unit of lift is the dual ratio test, so the pivot keeps the
        // objective at its optimum.
        if (!entering || compareReducedCosts(symbol, c, entering, enteringCoefficient) < 0) {
            entering = symbol;
            enteringCoefficient = c;
        }
    }
    return entering;
}

bool LayoutSolver::dualOptimize() {
    while (!infeasible_.empty()) {
        // Rows are taken last-queued first; a symbol may be queued more than once.
        const Symbol leaving = infeasible_.back();
        infeasible_.pop_back();
        const auto it = rows_.find(leaving);
        // Rows gone, already repaired, or negative only by rounding are skipped.
        if (it == rows_.end() || it->second.constant >= 0 || nearZero(it->second.constant)) continue;
        const Symbol entering = dualEnteringSymbol(it->second);
        // Nothing can lift the row, so a restricted basic must stay negative: the required
        // constraints conflict.
        if (!entering) {
            infeasible_.clear();
            return false;
        }
        pivot(leaving, entering);
    }
    return true;
}

}  // namespace ui
