#include "cube-core/solve.hpp"

// Placeholder until the two-phase search is in: every solve is refused.
namespace tarvolen {
namespace {

class UnbuiltSolver final : public CubeSolver {
public:
    std::string solve(std::string_view, int) override { return "Error 0: no solver built"; }
    std::string random_state() override { return "Error 0: no solver built"; }
};

}  // namespace

CubeSolver& default_solver() {
    static UnbuiltSolver solver;
    return solver;
}

}  // namespace tarvolen
