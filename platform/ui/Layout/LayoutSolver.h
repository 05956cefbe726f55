#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace ui {

// An incremental simplex solver for linear equalities and inequalities over
// doubles, after the Cassowary algorithm (Badros, Borning and Stuckey, "The
// Cassowary linear arithmetic constraint solving algorithm", ACM TOCHI 2001).
//
// Constraints are required, or preferred at one of `levelCount` levels,
// strongest first. The objective is lexicographic: the solver first keeps the
// violations at level 0 as small as it can, and only among those solutions
// the ones at level 1, and so on, so that no amount of violation at a weaker
// level outweighs any at a stronger one. Constraints come and go, and their
// constants change, without solving from the start: each change pivots the
// tableau from the previous optimum.
class LayoutSolver {
public:
    using Variable = std::uint32_t;
    using ConstraintId = std::uint64_t;

    // Enough for compression resistance, hugging, weaker hugging and the ambiguity probe.
    static constexpr int levelCount = 4;
    static constexpr int required = -1;

    enum class Relation { equal, lessOrEqual, greaterOrEqual };

    struct Term {
        Variable variable;
        double coefficient;
    };
    // Σ coefficient · variable + constant.
    struct Expression {
        std::vector<Term> terms;
        double constant = 0;
    };

    LayoutSolver() = default;
    LayoutSolver(const LayoutSolver&) = delete;
    LayoutSolver& operator=(const LayoutSolver&) = delete;

    // A new unknown, free in sign.
    Variable makeVariable();
    // Drops what the tableau still holds of a variable that no constraint
    // names any longer.
    void releaseVariable(Variable variable);

    // Adds `expression relation 0` at `level` (0 … levelCount − 1, or
    // `required`). A required constraint that cannot hold together with the
    // required ones already added is refused: the answer is empty, and
    // `conflicts` (when given) receives the constraints it contradicts.
    std::optional<ConstraintId> add(const Expression& expression, Relation relation, int level,
                                    std::vector<ConstraintId>* conflicts = nullptr);
    void remove(ConstraintId id);
    bool contains(ConstraintId id) const { return constraints_.contains(id); }
    // Replaces the constant of a constraint's expression. False when the
    // required constraints can then no longer all hold: the solver is then
    // inconsistent and must be rebuilt by its owner.
    bool setConstant(ConstraintId id, double constant);

    // The variable's value at the present optimum.
    double value(Variable variable) const;
    // False when every optimum gives the variable this value: it depends on
    // nothing but parameters that each optimum keeps at zero. True is a
    // maybe, to be settled by trying to move it.
    bool mayMove(Variable variable) const;

private:
    using Symbol = std::uint32_t;
    enum class Kind : std::uint8_t { external, slack, error, dummy };

    // A linear form over symbols: a sorted list of non-zero cells and a
    // constant. In the tableau, row r of basic symbol b reads b = r.
    class Row {
    public:
        double constant = 0;
        std::vector<std::pair<Symbol, double>> cells;

        double coefficient(Symbol symbol) const;
        // this += coefficient · symbol
        void insert(Symbol symbol, double coefficient);
        // this += coefficient · other (constant included)
        void insert(const Row& other, double coefficient);
        void remove(Symbol symbol);
        void reverseSign();
        // From 0 = this to symbol = this'.
        void solveFor(Symbol symbol);
        // From lhs = this to rhs = this'.
        void solveFor(Symbol lhs, Symbol rhs);
        // Replaces symbol by its row.
        void substitute(Symbol symbol, const Row& row);
    };

    struct Tag {
        Symbol marker = 0;
        Symbol other = 0;  // the second error symbol of a preferred constraint
        int level = required;
        // The marker's coefficient in the constraint's own equation, before
        // any pivot: what a change of the constant scales by.
        double markerCoefficient = 0;
        double constant = 0;
    };

    Symbol makeSymbol(Kind kind);
    bool isRestricted(Symbol symbol) const { return kinds_[symbol] != Kind::external; }
    bool isPivotable(Symbol symbol) const {
        return kinds_[symbol] == Kind::slack || kinds_[symbol] == Kind::error;
    }

    Row createRow(const Expression& expression, Relation relation, int level, Tag& tag);
    Symbol chooseSubject(const Row& row, const Tag& tag) const;
    bool allDummies(const Row& row) const;
    bool addWithArtificialVariable(const Row& row, std::vector<ConstraintId>* conflicts);
    void collectConflicts(const Row& row, std::vector<ConstraintId>* conflicts) const;

    void substitute(Symbol symbol, const Row& row);
    void pivot(Symbol leaving, Symbol entering);
    // Primal simplex on the objective (every level), or on the artificial row.
    void optimize(bool artificial);
    Symbol enteringSymbol(bool artificial) const;
    Symbol leavingSymbol(Symbol entering) const;
    // Dual simplex after constants changed; false when no pivot restores
    // feasibility (the required constraints conflict).
    bool dualOptimize();
    Symbol dualEnteringSymbol(const Row& row) const;
    Symbol markerLeavingSymbol(Symbol marker) const;
    void removeMarkerEffects(Symbol marker, int level);
    // The lexicographic comparison of two symbols' objective coefficients
    // divided by the given positive factors.
    int compareReducedCosts(Symbol a, double da, Symbol b, double db) const;

    std::vector<Kind> kinds_{Kind::external};  // symbol 0 is "none"
    std::map<Symbol, Row> rows_;
    std::array<Row, levelCount> objective_;
    std::optional<Row> artificial_;
    std::vector<Symbol> infeasible_;
    std::map<ConstraintId, Tag> constraints_;
    std::map<Symbol, ConstraintId> owners_;
    ConstraintId nextConstraint_ = 1;
};

}  // namespace ui
