#pragma once
// The program's two-phase solver behind the CubeSolver interface.

#include "cube-core/solve.hpp"
#include "cube-core/two_phase/random_state.hpp"

namespace tarvolen::two_phase {

class TwoPhaseSolver final : public CubeSolver {
  public:
    explicit TwoPhaseSolver(RandomSource random = thread_random_bits)
        : random_(std::move(random)) {}

    // Errors: "Error 1: ..." for a text that is no facelet string, "Error 2: ..." for a state
    // that turning cannot reach, "Error 3: ..." for a negative limit, "Error 7: ..." when no
    // solution fits the limit.
    std::string solve(std::string_view facelets, int max_length) override;
    std::string random_state() override;

  private:
    RandomSource random_;
};

}  // namespace tarvolen::two_phase
