#pragma once
// Waiting for a condition the program brings about: polled, with a deadline, never a fixed
// sleep.

#include <chrono>
#include <thread>

namespace tarvolen::e2e {

template <class Condition>
bool poll_until(Condition&& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace tarvolen::e2e
