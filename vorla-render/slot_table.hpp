#pragma once
// A generational slot table: values addressed by keys of slot index and version, so that
// a key from elsewhere, or one whose slot was reused, names nothing. `Key` is any
// aggregate of two u32 fields `index` and `version` (ImageId, for one). Versions start at
// 1: a default key never names a value. Removing a value bumps its slot's version, so the
// removed key never matches again; a later insert may reuse the slot under the new version.

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace vorla {

template <class T, class Key>
class SlotTable {
  public:
    Key insert(T value) {
        if (!free_.empty()) {
            const std::uint32_t i = free_.back();
            free_.pop_back();
            slots_[i].value.emplace(std::move(value));
            return Key{i, slots_[i].version};
        }
        slots_.push_back({1, std::move(value)});
        return Key{static_cast<std::uint32_t>(slots_.size() - 1), 1};
    }

    // Releases the value; false for a key that names none.
    bool remove(Key key) {
        if (!find(key)) return false;
        Slot& slot = slots_[key.index];
        slot.value.reset();
        // A slot whose versions ran out is never used again.
        if (++slot.version != retired) free_.push_back(key.index);
        return true;
    }

    T* find(Key key) {
        if (key.index >= slots_.size()) return nullptr;
        Slot& slot = slots_[key.index];
        if (slot.version != key.version || !slot.value) return nullptr;
        return &*slot.value;
    }
    const T* find(Key key) const { return const_cast<SlotTable*>(this)->find(key); }

    // f(key, value) for every value, in slot order.
    template <class F>
    void for_each(F&& f) {
        for (std::uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].value) f(Key{i, slots_[i].version}, *slots_[i].value);
    }
    template <class F>
    void for_each(F&& f) const {
        for (std::uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].value) f(Key{i, slots_[i].version}, *slots_[i].value);
    }

    // Slots ever made, live or not.
    std::size_t size() const { return slots_.size(); }

  private:
    static constexpr std::uint32_t retired = std::numeric_limits<std::uint32_t>::max();

    struct Slot {
        std::uint32_t version = 0;
        std::optional<T> value;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

}  // namespace vorla
