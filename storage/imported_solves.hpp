#pragma once
// The readable solves of one csTimer session, kept compact until they are stored: a solve
// takes 40 bytes (its scramble inline, one byte a move) in place of a NewSolve's 200, so that
// the solves of a large export take less memory than the export's text. The list keeps what
// an export entry gives: scramble, comment, end time, time and penalty. A solve comes out as
// a NewSolve whose source is Import, without timed moves, device or inspection time.
//
// Records lie in chunks, so the list grows without copying itself: reading an export never
// holds two copies of it.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>

#include "storage/solve_records.hpp"

namespace tarvolen {

class ImportedSolves {
  public:
    class Iterator {
      public:
        using iterator_concept = std::forward_iterator_tag;
        using value_type = NewSolve;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        NewSolve operator*() const { return (*list_)[at_]; }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++at_;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }

      private:
        friend class ImportedSolves;
        Iterator(const ImportedSolves* list, std::size_t at) : list_(list), at_(at) {}
        const ImportedSolves* list_ = nullptr;
        std::size_t at_ = 0;
    };

    ImportedSolves() = default;
    ImportedSolves(std::initializer_list<NewSolve> solves);

    void push_back(const NewSolve& solve);

    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    NewSolve operator[](std::size_t index) const;
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

    std::int64_t ended_at(std::size_t index) const { return records_[index].ended_at; }
    std::uint32_t time_ms(std::size_t index) const { return records_[index].time_ms; }
    // The scramble's moves into `out`, which is replaced.
    void scramble(std::size_t index, Moves& out) const;
    // Whether two solves of these lists have equal scrambles, without unpacking them.
    static bool same_scramble(const ImportedSolves& a, std::size_t i, const ImportedSolves& b, std::size_t j);

    friend bool operator==(const ImportedSolves&, const ImportedSolves&) = default;

  private:
    static constexpr std::size_t inline_moves = 22;
    static constexpr std::uint8_t spilled = 0xFF;  // `length` of a scramble kept in `long_scrambles_`

    struct Record {
        std::int64_t ended_at = 0;
        std::uint32_t time_ms = 0;
        std::uint32_t comment = 0;  // 0 for none, else 1 + its index in comments_
        Penalty penalty = Penalty::None;
        std::uint8_t length = 0;  // moves held in `moves`, or `spilled`
        // Move codes (face * 3 + amount); a spilled scramble keeps its index here instead.
        std::uint8_t moves[inline_moves] = {};

        friend bool operator==(const Record&, const Record&) = default;
    };

    std::span<const std::uint8_t> codes(const Record& record) const;

    std::deque<Record> records_;
    std::deque<std::string> comments_;
    std::deque<std::basic_string<std::uint8_t>> long_scrambles_;
};

}  // namespace tarvolen
