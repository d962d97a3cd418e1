#pragma once
// A solver that answers a fixed reply and remembers what it was asked.

#include <string>
#include <utility>

#include "cube-core/solve.hpp"

namespace tarvolen {

class FakeSolver final : public CubeSolver {
  public:
    explicit FakeSolver(std::string reply) : reply_(std::move(reply)) {}
    std::string solve(std::string_view facelets, int) override {
        asked.emplace_back(facelets);
        return reply_;
    }
    std::string random_state() override { return CubieCube::solved().to_facelets(); }

    std::vector<std::string> asked;

  private:
    std::string reply_;
};

}  // namespace tarvolen
