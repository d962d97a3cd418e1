#pragma once
// Text seen by ICU (UText) chunk by chunk: a rope's own chunks, or windows of a plain
// string. Each chunk is converted to UTF-16 on access into the UText's own buffer, which is
// zero-filled when the UText closes, so ICU never needs a flat copy and keeps no unwiped
// copy of a password. Native indices are byte offsets. Include only from sources: it pulls
// in ICU's C headers.

#include <unicode/utext.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "vorla-ui/rope/rope.hpp"

U_NAMESPACE_BEGIN
class BreakIterator;
U_NAMESPACE_END

namespace vorla::rope {

class ChunkSource {
  public:
    virtual ~ChunkSource() = default;
    virtual std::uint64_t length() const = 0;
    // The chunk holding `byte` (the last one at the length; an empty one for no text).
    virtual Chunk chunk_at(std::uint64_t byte) const = 0;
    // No chunk is longer.
    virtual std::size_t max_chunk() const = 0;
};

class RopeSource final : public ChunkSource {
  public:
    explicit RopeSource(const Rope& rope) : rope_(rope) {}
    std::uint64_t length() const override { return rope_.len_bytes(); }
    Chunk chunk_at(std::uint64_t byte) const override { return rope_.chunk_at_byte(byte); }
    std::size_t max_chunk() const override { return rope_.max_chunk(); }

  private:
    const Rope& rope_;
};

// A plain string cut into windows of about `window` bytes on character boundaries.
class StringSource final : public ChunkSource {
  public:
    static constexpr std::size_t window = 1024;
    explicit StringSource(std::string_view text) : text_(text) {}
    std::uint64_t length() const override { return text_.size(); }
    Chunk chunk_at(std::uint64_t byte) const override;
    std::size_t max_chunk() const override { return window + 3; }

  private:
    std::uint64_t cut(std::uint64_t k) const;
    std::string_view text_;
};

// Opens `ut` (or a new UText when null) over `source`, which must outlive it and stay
// unchanged while it is open. Close with utext_close.
UText* open_chunked_text(UText* ut, const ChunkSource& source, UErrorCode* status);

// Extended grapheme cluster boundaries (UAX #29) of a chunked text, from ICU's character
// break iterator (one per thread, reused). The source must outlive the object; when the
// object goes, the iterator lets go of the text and its buffers are wiped.
class GraphemeBreaks {
  public:
    explicit GraphemeBreaks(const ChunkSource& source);
    ~GraphemeBreaks();
    GraphemeBreaks(const GraphemeBreaks&) = delete;
    GraphemeBreaks& operator=(const GraphemeBreaks&) = delete;

    // The next boundary after `offset` (the length at the end), the previous one before
    // it (0 at the start). `offset` is a character boundary.
    std::uint64_t next(std::uint64_t offset);
    std::uint64_t prev(std::uint64_t offset);

  private:
    const ChunkSource& source_;
    UText text_ = UTEXT_INITIALIZER;
    // The thread's iterator, or an own copy while another object uses that one.
    icu::BreakIterator* breaker_;
    std::unique_ptr<icu::BreakIterator> own_;
};

}  // namespace vorla::rope
