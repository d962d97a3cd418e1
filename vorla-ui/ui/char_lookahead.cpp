// Characters of a field text one at a time, and the lookahead buffer in front of them.

#include "vorla-ui/ui/char_lookahead.hpp"

#include <algorithm>

#include "vorla-ui/text/utf8.hpp"

namespace vorla {

namespace {

// A start behind the end is pulled back to the end, which gives an empty range.
TextChunks chunks_between(const FieldText& text, std::uint64_t start, std::optional<std::uint64_t> end) {
    const std::uint64_t last = text.floor_char_boundary(end.value_or(text.len()));
    return text.chunks(std::min(text.floor_char_boundary(start), last), last);
}

}  // namespace

// The offset repeats the limits of chunks_between, so it begins where the chunks do. piece_ points
// into chunks_, so chunks_ must stay declared before it.
CharStream::CharStream(const FieldText& text, std::uint64_t start, std::optional<std::uint64_t> end)
    : chunks_(chunks_between(text, start, end)),
      piece_(chunks_.begin()),
      offset_(std::min(text.floor_char_boundary(start), text.floor_char_boundary(end.value_or(text.len())))) {}

std::optional<char32_t> CharStream::next() {
    // A character never spans two chunks.
    while (piece_ != chunks_.end() && in_piece_ >= (*piece_).size()) {
        // The loop, rather than a single step, also passes over empty chunks.
        ++piece_;
        in_piece_ = 0;
    }
    if (piece_ == chunks_.end()) return std::nullopt;
    const text::Decoded d = text::decode_utf8(*piece_, in_piece_);
    in_piece_ += d.length;
    offset_ += d.length;
    return d.c;
}

// The ring grows when full, from 0 to 8, then 16 and so on. An empty ring counts as full, so the
// remainder below never divides by zero.
void CharLookahead::push_back(char32_t c) {
    if (count_ == ring_.size()) {
        // Full: unroll into a larger buffer with the front at index 0.
        std::vector<char32_t> grown(std::max<std::size_t>(8, ring_.size() * 2));
        // at() still reads the old ring with the old front, so the copy has to finish before
        // either is replaced.
        for (std::size_t i = 0; i < count_; ++i) grown[i] = at(i);
        ring_ = std::move(grown);
        front_ = 0;
    }
    ring_[(front_ + count_) % ring_.size()] = c;
    ++count_;
}

// `i` counts characters and `byte` the bytes of `text`. Comparing stops at the first mismatch, so
// no characters beyond it are pulled, and those already pulled stay buffered for next().
bool CharLookahead::continues_with(std::string_view text) {
    std::size_t i = 0;
    for (std::size_t byte = 0; byte < text.size(); ++i) {
        const text::Decoded d = text::decode_utf8(text, byte);
        byte += d.length;
        while (count_ < i + 1) {
            const std::optional<char32_t> c = stream_.next();
            if (!c) return false;
            push_back(*c);
        }
        if (at(i) != d.c) return false;
    }
    return true;
}

std::optional<char32_t> CharLookahead::peek() {
    if (count_ == 0) {
        const std::optional<char32_t> c = stream_.next();
        if (!c) return std::nullopt;
        push_back(*c);
    }
    return at(0);
}

std::optional<char32_t> CharLookahead::next() {
    if (count_ == 0) return stream_.next();
    const char32_t c = ring_[front_];
    // The front wraps: in a ring of 8, index 7 is followed by 0.
    front_ = (front_ + 1) % ring_.size();
    --count_;
    return c;
}

}  // namespace vorla
