#pragma once
// A persistent rope of UTF-8 text: a balanced (AVL) tree of chunks whose nodes are shared
// between copies. An edit copies only the path from the root to the chunks it touches, so
// copying a rope is constant time and a copy never sees later edits of its source.
// Chunks never split a character. Every node counts its bytes, characters and line feeds;
// lines end at line feeds only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vorla::rope {

// One chunk of a rope with where it starts in the whole text.
struct Chunk {
    std::string_view text;
    std::uint64_t byte_start = 0;
    std::uint64_t char_start = 0;
    std::uint64_t line_start = 0;  // line feeds before the chunk
};

class Rope {
  public:
    static constexpr std::size_t default_max_chunk = 4096;
    // The smallest chunk limit: one character of four bytes must fit.
    static constexpr std::size_t min_max_chunk = 4;

    struct Node;
    using NodePtr = std::shared_ptr<const Node>;

    Rope() = default;
    // `max_chunk` bounds the bytes of one chunk (at least min_max_chunk). The text must be
    // valid UTF-8 as far as its character boundaries go: no chunk starts in a continuation.
    explicit Rope(std::string_view text, std::size_t max_chunk = default_max_chunk);

    std::uint64_t len_bytes() const;
    std::uint64_t len_chars() const;
    // Line feeds plus one.
    std::uint64_t len_lines() const;
    std::size_t max_chunk() const { return max_chunk_; }

    // Characters that begin before `byte` (clamped to the length).
    std::uint64_t byte_to_char(std::uint64_t byte) const;
    // The byte offset where character `index` begins; the length past the last.
    std::uint64_t char_to_byte(std::uint64_t index) const;

    // The chunk that holds `byte` (start <= byte < end); at the length, the last chunk.
    // An empty rope answers an empty chunk at 0.
    Chunk chunk_at_byte(std::uint64_t byte) const;

    // Line feeds before `byte` (clamped to the length).
    std::uint64_t line_of_byte(std::uint64_t byte) const;
    // Where line `line` begins; none when the text has fewer lines.
    std::optional<std::uint64_t> line_to_byte(std::uint64_t line) const;

    // Calls `visit` with the pieces of [start, end) in text order (forwards) or in reverse
    // order (backwards), stopping when it answers false. Answers false when stopped.
    using Visitor = std::function<bool(std::string_view piece)>;
    bool for_each_chunk(std::uint64_t start, std::uint64_t end, const Visitor& visit) const;
    bool for_each_chunk_backwards(std::uint64_t start, std::uint64_t end,
                                  const Visitor& visit) const;

    // A copy of [start, end).
    std::string slice(std::uint64_t start, std::uint64_t end) const;

    // Edits by character index, and the byte-range replacement both rest on.
    void remove(std::uint64_t char_start, std::uint64_t char_end);
    void insert(std::uint64_t char_index, std::string_view text);
    void replace_bytes(std::uint64_t start, std::uint64_t end, std::string_view text);

    // Zero-fills every chunk's bytes in place, in this rope and in every copy sharing them;
    // for a text that turned out to be a secret, just before the rope goes.
    void wipe_chunks();

    // Whether the two ropes hold the same tree (a copy not yet edited).
    bool shares_root_with(const Rope& other) const { return root_ == other.root_; }

    // Structure checks for tests: AVL balance, node counts, chunk sizes and boundaries.
    bool is_well_formed() const;
    std::size_t chunk_count() const;
    int height() const;

  private:
    NodePtr root_;
    std::size_t max_chunk_ = default_max_chunk;
};

}  // namespace vorla::rope
