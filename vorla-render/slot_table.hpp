#pragma once
// A generational slot table: values addressed by keys of slot index and version, so that
// a key from elsewhere, or one whose slot was reused, names nothing. `Key` is any
// aggregate of two u32 fields `index` and `version` (ImageId, for one). Versions start at
// 1: a default key never names a value.

#include <cstdint>
#include <utility>
#include <vector>

namespace vorla {

template <class T, class Key>
class SlotTable {
  public:
    Key insert(T value) {
        slots_.push_back({1, std::move(value)});
        return Key{static_cast<std::uint32_t>(slots_.size() - 1), 1};
    }

    T* find(Key key) {
        if (key.index >= slots_.size() || slots_[key.index].version != key.version) return nullptr;
        return &slots_[key.index].value;
    }
    const T* find(Key key) const { return const_cast<SlotTable*>(this)->find(key); }

    // f(key, value) for every value, in slot order.
    template <class F>
    void for_each(F&& f) {
        for (std::uint32_t i = 0; i < slots_.size(); ++i)
            f(Key{i, slots_[i].version}, slots_[i].value);
    }

    std::size_t size() const { return slots_.size(); }

  private:
    struct Slot {
        std::uint32_t version = 0;
        T value;
    };
    std::vector<Slot> slots_;
};

}  // namespace vorla
