#pragma once
// CharStream yields a field text's characters one at a time from a start offset, over its
// plain string or its rope chunks, and then reports the end. CharLookahead keeps the
// characters a scanner looked at ahead in a ring buffer in front of the stream, so that it
// can test for a marker of several characters without consuming anything.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "vorla-ui/field_text.hpp"

namespace vorla {

class CharStream {
  public:
    // From `start` to `end` (the text's end when none), each limited to the text and moved
    // back to a character boundary. The text must stay unchanged while the stream is in use.
    CharStream(const FieldText& text, std::uint64_t start, std::optional<std::uint64_t> end = std::nullopt);

    // The next character; none at the end.
    std::optional<char32_t> next();
    // The offset of the next character.
    std::uint64_t offset() const { return offset_; }

  private:
    TextChunks chunks_;
    TextChunks::Iterator piece_;
    std::size_t in_piece_ = 0;
    std::uint64_t offset_ = 0;
};

class CharLookahead {
  public:
    explicit CharLookahead(CharStream stream) : stream_(std::move(stream)) {}

    // Whether the characters ahead begin with `text` (UTF-8). Pulls from the stream only what
    // the buffer lacks and consumes nothing; an empty text answers true.
    bool continues_with(std::string_view text);
    // Takes the next character: the buffer's front, else the stream's next; none at the end.
    std::optional<char32_t> next();
    // The next character without taking it (it stays in the buffer); none at the end.
    std::optional<char32_t> peek();
    // The characters held ahead of the stream.
    std::size_t buffered() const { return count_; }
    const CharStream& stream() const { return stream_; }

  private:
    char32_t at(std::size_t i) const { return ring_[(front_ + i) % ring_.size()]; }
    void push_back(char32_t c);

    CharStream stream_;
    std::vector<char32_t> ring_;
    std::size_t front_ = 0;
    std::size_t count_ = 0;
};

}  // namespace vorla
