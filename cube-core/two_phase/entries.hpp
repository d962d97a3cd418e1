#pragma once
// The entries of one search table: owned when the table is built at run time, a view of
// the table file when the tables are loaded from it. The search reads both alike, and a
// loaded table costs no copy: its entries stay where the file is.

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace tarvolen::two_phase {

template <typename T>
class Entries {
  public:
    Entries() = default;
    // Moving a vector keeps its buffer, so the view stays valid as the entries move.
    Entries(std::vector<T>&& owned) : owned_(std::move(owned)), view_(owned_) {}
    static Entries view(std::span<const T> entries) {
        Entries out;
        out.view_ = entries;
        return out;
    }
    Entries(Entries&&) noexcept = default;
    Entries& operator=(Entries&&) noexcept = default;
    Entries(const Entries&) = delete;
    Entries& operator=(const Entries&) = delete;

    const T& operator[](std::size_t i) const { return view_[i]; }
    std::size_t size() const { return view_.size(); }
    std::span<const T> span() const { return view_; }

  private:
    std::vector<T> owned_;
    std::span<const T> view_;
};

}  // namespace tarvolen::two_phase
