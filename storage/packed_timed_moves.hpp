#pragma once
// A solve's timed moves in two bytes each where it can: the form the store reads a session
// into, where 100,000 smart-cube solves hold some six million moves. Each move is the move's
// code and the milliseconds since the move before it (up to 2,047); a longer or backward
// step takes six bytes, the code and the milliseconds themselves. Equal lists have equal
// bytes. The moves come out in order as TimedMove values; unpacked() gives the list that
// figures and analyses take as a span.
//
// A list is read-only. Its bytes lie in a buffer of its own, or in a block it shares with
// the lists read with it (a session's lists fill a few blocks of 2 MiB instead of taking one
// allocation each); a list keeps its block alive.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "session/solve_time.hpp"

namespace tarvolen {

namespace packed_detail {

// The low five bits of a record's first 16-bit word: a move code (0 to 17), or `escape`.
inline constexpr std::uint16_t code_bits = 5;
inline constexpr std::uint16_t code_mask = (1u << code_bits) - 1;
inline constexpr std::uint16_t escape = code_mask;
inline constexpr std::uint32_t max_step = 0xFFFFu >> code_bits;

template <typename T>
T load(const char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace packed_detail

class PackedTimedMoves {
public:
    class Iterator {
    public:
        using iterator_concept = std::forward_iterator_tag;
        using value_type = TimedMove;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        TimedMove operator*() const {
            using namespace packed_detail;
            const auto word = load<std::uint16_t>(at_);
            if ((word & code_mask) != escape) return {before_ + (word >> code_bits), move_of(word & code_mask)};
            return {load<std::uint32_t>(at_ + 2), move_of((word >> code_bits) & code_mask)};
        }
        Iterator& operator++() {
            using namespace packed_detail;
            before_ = (**this).ms;
            at_ += (load<std::uint16_t>(at_) & code_mask) == escape ? 6 : 2;
            return *this;
        }
        Iterator operator++(int) {
            Iterator was = *this;
            ++*this;
            return was;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }

    private:
        friend class PackedTimedMoves;
        explicit Iterator(const char* at) : at_(at) {}
        const char* at_ = nullptr;
        std::uint32_t before_ = 0;  // the time of the move before
    };

    PackedTimedMoves() = default;
    // Packs the moves into a buffer of its own.
    explicit PackedTimedMoves(std::span<const TimedMove> moves);

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Iterator begin() const { return Iterator(data_); }
    Iterator end() const { return Iterator(data_ + bytes_); }
    std::vector<TimedMove> unpacked() const { return {begin(), end()}; }

    friend bool operator==(const PackedTimedMoves& a, const PackedTimedMoves& b) { return a.view() == b.view(); }

private:
    friend class TimedMovesPacker;
    PackedTimedMoves(std::shared_ptr<const char[]> storage, const char* data, std::uint32_t bytes, std::uint32_t size)
        : storage_(std::move(storage)), data_(data), bytes_(bytes), size_(size) {}
    std::string_view view() const { return {data_, bytes_}; }
    static Move move_of(unsigned code) {
        return Move{TurnAmount{static_cast<std::uint8_t>(code % 3)}, Face{static_cast<std::uint8_t>(code / 3)}};
    }

    std::shared_ptr<const char[]> storage_;  // the buffer or block holding the bytes
    const char* data_ = nullptr;
    std::uint32_t bytes_ = 0;
    std::uint32_t size_ = 0;
};

// Packs timed moves one at a time into a buffer it keeps between lists, then hands out what
// it packed since clear() as a PackedTimedMoves.
class TimedMovesPacker {
public:
    static constexpr std::size_t block_size = 2u << 20;

    void clear() {
        bytes_.clear();
        size_ = 0;
        last_ms_ = 0;
    }
    void push_back(TimedMove move) {
        using namespace packed_detail;
        const auto code = static_cast<std::uint16_t>(move.move.face.index * 3 + move.move.amount.value);
        if (move.ms >= last_ms_ && move.ms - last_ms_ <= max_step) {
            store(static_cast<std::uint16_t>(code | (move.ms - last_ms_) << code_bits));
        } else {
            store(static_cast<std::uint16_t>(escape | code << code_bits));
            store(move.ms);
        }
        last_ms_ = move.ms;
        ++size_;
    }

    // In a buffer of its own.
    PackedTimedMoves list() const;
    // In the packer's current block, after the lists handed out from it before; a new block
    // when it is full, and a buffer of its own for a list longer than a block.
    PackedTimedMoves list_in_block();

private:
    template <typename T>
    void store(T value) {
        char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        bytes_.append(bytes, sizeof value);
    }

    std::string bytes_;
    std::uint32_t size_ = 0;
    std::uint32_t last_ms_ = 0;
    std::shared_ptr<char[]> block_;
    std::size_t block_used_ = block_size;
};

}  // namespace tarvolen
