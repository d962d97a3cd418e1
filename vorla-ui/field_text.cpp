/*
 * Keeps a field's text as a plain string or a rope, with the queries branching on rope_. The first
 * replace that changes anything turns a plain text into a rope; from then on text_ is a cache of
 * the flattened rope, valid while flat_present_ is set. That path also takes a new revision and
 * logs a record linking the old number to the new one, the chain that edits_since walks. Password
 * edits instead change text_ directly, take a revision and empty the log.
 */
#include "vorla-ui/field_text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "vorla-ui/base/invariant.hpp"

namespace vorla {
namespace {

// One counter serves the whole process, so two texts share a number only when one was copied or
// moved from the other; operator== relies on this to skip comparing bytes. Relaxed order is enough
// because the number must be unique but orders no other memory.
std::atomic<std::uint64_t> revision_counter{1};

std::uint64_t count_byte(std::string_view text, char byte) {
    return static_cast<std::uint64_t>(std::count(text.begin(), text.end(), byte));
}

// Out of line, so that the checks on the editing path build no message unless they fail.
[[noreturn]] void out_of_bounds(const char* operation, std::uint64_t start, std::uint64_t end,
                                std::uint64_t len) {
    broken_invariant(fmt::format("{}: {}..{} out of bounds of {} bytes", operation, start, end, len));
}

}  // namespace

std::uint64_t FieldText::take_revision() {
    return revision_counter.fetch_add(1, std::memory_order_relaxed);
}

FieldText::FieldText(std::string_view text) : text_(text), revision_(take_revision()) {}

FieldText::FieldText(SecretString text) : text_(std::move(text)), revision_(take_revision()) {}

FieldText::FieldText(rope::Rope rope) : rope_(std::move(rope)), revision_(take_revision()) {
    rope_->for_each_chunk(0, rope_->len_bytes(), [&](std::string_view piece) {
        cr_count_ += count_byte(piece, '\r');
        return true;
    });
}

FieldText::FieldText(FieldText&&) noexcept = default;
FieldText& FieldText::operator=(FieldText&&) noexcept = default;
FieldText::~FieldText() = default;

FieldText::FieldText(const FieldText& other)
    : log_(other.log_),
      rope_(other.rope_),
      cr_count_(other.cr_count_),
      revision_(other.revision_),
      steps_(other.steps_) {
    // A rope's flat copy is left behind and flat_present_ stays false, so the copy flattens again
    // on demand. An open group is not carried over either.
    if (!rope_) text_ = other.text_;
}

FieldText FieldText::snapshot() const {
    FieldText copy;
    if (rope_)
        copy.rope_ = rope_;
    else
        copy.text_ = text_;
    copy.cr_count_ = cr_count_;
    // Replaces the fresh number the default constructor took; diff looks the snapshot up in the
    // newer text's log by it.
    copy.revision_ = revision_;
    copy.steps_ = steps_;
    return copy;
}

FieldText& FieldText::operator=(const FieldText& other) {
    if (this != &other) *this = FieldText(other);
    return *this;
}

// ---- Queries ----

std::uint64_t FieldText::len() const {
    return rope_ ? rope_->len_bytes() : text_.size();
}

std::string_view FieldText::as_str() const {
    if (!rope_) return text_.view();
    if (!flat_present_) {
        text_.release();
        text_.reserve(rope_->len_bytes());
        rope_->for_each_chunk(0, rope_->len_bytes(), [&](std::string_view piece) {
            text_.append(piece);
            return true;
        });
        flat_present_ = true;
    }
    return text_.view();
}

TextSlice FieldText::slice(std::uint64_t start, std::uint64_t end) const {
    if (rope_) {
        if (start > end || end > len()) [[unlikely]]
            out_of_bounds("FieldText::slice", start, end, len());
        require_boundary(start, "FieldText::slice");
        require_boundary(end, "FieldText::slice");
        if (flat_present_) return TextSlice::borrowed(text_.view().substr(start, end - start));
        rope::Chunk chunk = rope_->chunk_at_byte(start);
        // With a chunk of 50 bytes starting at 100, the range 120..150 is borrowed as substr(20,
        // 30), while 120..151 runs into the next chunk and is copied.
        if (end <= chunk.byte_start + chunk.text.size())
            return TextSlice::borrowed(chunk.text.substr(start - chunk.byte_start, end - start));
        return TextSlice::owned(rope_->slice(start, end));
    }
    require_boundary(start, "FieldText::slice");
    require_boundary(end, "FieldText::slice");
    if (start > end) [[unlikely]]
        out_of_bounds("FieldText::slice", start, end, len());
    return TextSlice::borrowed(text_.view().substr(start, end - start));
}

TextChunks FieldText::chunks(std::uint64_t start, std::uint64_t end) const {
    require_boundary(start, "FieldText::chunks");
    require_boundary(end, "FieldText::chunks");
    // Raising a reversed end to start makes the range empty. Otherwise begin() would hold an empty
    // piece, ++ would add 0 and the iterator would never equal end().
    return TextChunks(this, start, std::max(start, end));
}

TextPiece FieldText::piece_at(std::uint64_t at) const {
    if (!rope_) return {text_.view(), 0};
    rope::Chunk chunk = rope_->chunk_at_byte(at);
    return {chunk.text, chunk.byte_start};
}

TextChunks::Iterator::Iterator(const FieldText* text, std::uint64_t at, std::uint64_t end)
    : text_(text), at_(at), end_(end) {
    load();
}

void TextChunks::Iterator::load() {
    if (at_ >= end_) {
        piece_ = {};
        return;
    }
    TextPiece piece = text_->piece_at(at_);
    // Capping at end_ lets ++ land exactly on end_, where the comparison with end() succeeds. For
    // a chunk 100..150 and a range 120..140 the piece is substr(20, 20).
    std::uint64_t stop = std::min<std::uint64_t>(end_, piece.start + piece.text.size());
    piece_ = piece.text.substr(at_ - piece.start, stop - at_);
}

TextChunks::Iterator& TextChunks::Iterator::operator++() {
    at_ += piece_.size();
    load();
    return *this;
}

bool FieldText::text_equals(std::string_view text) const {
    if (len() != text.size()) return false;
    if (!rope_) return text_.view() == text;
    std::size_t at = 0;
    return rope_->for_each_chunk(0, len(), [&](std::string_view piece) {
        bool same = text.substr(at, piece.size()) == piece;
        at += piece.size();
        return same;
    });
}

bool FieldText::range_equals(std::uint64_t start, std::string_view text) const {
    // Testing start first keeps len() - start from wrapping, and the subtraction avoids an
    // overflow of start + size.
    if (start > len() || text.size() > len() - start) return false;
    std::uint64_t end = start + text.size();
    if (!is_char_boundary(start) || !is_char_boundary(end)) return false;
    std::size_t at = 0;
    for (std::string_view piece : chunks(start, end)) {
        if (text.substr(at, piece.size()) != piece) return false;
        at += piece.size();
    }
    return true;
}

bool FieldText::has_carriage_return() const {
    if (rope_) return cr_count_ != 0;
    return text_.view().find('\r') != std::string_view::npos;
}

bool FieldText::write_text(const std::function<bool(std::string_view)>& sink) const {
    if (!rope_) return sink(text_.view());
    return rope_->for_each_chunk(0, len(), sink);
}

bool operator==(const FieldText& a, const FieldText& b) {
    if (a.revision_ == b.revision_) return true;
    if (a.len() != b.len()) return false;
    if (!b.rope_) return a.text_equals(b.text_.view());
    if (!a.rope_) return b.text_equals(a.text_.view());
    // Two ropes: walk both chunk sequences side by side.
    std::uint64_t at = 0;
    return a.rope_->for_each_chunk(0, a.len(), [&](std::string_view piece) {
        bool same = b.range_equals(at, piece);
        at += piece.size();
        return same;
    });
}

// ---- Changes ----

void FieldText::replace(std::uint64_t start, std::uint64_t end, std::string_view text) {
    if (start > end || !is_char_boundary(start) || (end != start && !is_char_boundary(end)))
        broken_invariant(
            fmt::format("FieldText::replace: {}..{} is not a range of characters in {} bytes",
                        start, end, len()));
    // An edit of nothing returns before it can build a rope, take a revision or add a log record.
    if (start == end && text.empty()) return;
    // The order matters: make_rope marks the old string as a valid flat copy and drop_flat_copy
    // then discards it. Swapped, the flag would stay set after the first edit and as_str would
    // return the text from before it.
    make_rope();
    drop_flat_copy();

    std::uint64_t removed_crs = 0;
    std::uint64_t removed_lfs = 0;
    // Must run before replace_bytes, while the removed bytes can still be read.
    rope_->for_each_chunk(start, end, [&](std::string_view piece) {
        removed_crs += count_byte(piece, '\r');
        removed_lfs += count_byte(piece, '\n');
        return true;
    });
    rope_->replace_bytes(start, end, text);
    cr_count_ = cr_count_ + count_byte(text, '\r') - removed_crs;

    std::uint64_t before = revision_;
    std::uint64_t after = take_revision();
    // The first edit of a group opens a step and later ones join it: three edits in one group are
    // logged with merges 0, 1, 1 and add one to steps_.
    bool merges = group_depth_ != 0 && group_has_edit_;
    group_has_edit_ = group_has_edit_ || group_depth_ != 0;
    log_.push_back(TextEdit{
        before, after, start, end - start, text.size(),
        static_cast<std::int64_t>(count_byte(text, '\n')) - static_cast<std::int64_t>(removed_lfs),
        static_cast<std::uint8_t>(merges)});
    revision_ = after;
    if (!merges) ++steps_;

    // Trim whole steps from the front; the newest step stays, however long.
    while (steps_ >= 2 && (steps_ > max_steps || log_.size() > max_records)) {
        // Drops a step's first record together with those that continue it, so merges 0, 1, 1, 0
        // becomes 0. edits_since can then no longer start from the revisions before the dropped
        // records.
        log_.pop_front();
        while (!log_.empty() && log_.front().merges == 1)
            log_.pop_front();
        --steps_;
    }
}

void FieldText::edit_secret(std::uint64_t start, std::uint64_t end, std::string_view text,
                            bool secret) {
    if (!secret) {
        replace(start, end, text);
        return;
    }
    ensure(!rope_, "FieldText::edit_secret: a password field's text is never a rope");
    replace_secret(text_, start, end, text, true);
    revision_ = take_revision();
    log_.clear();
    steps_ = 0;
    line_starts_.reset();
}

// Takes no revision, since the characters stay the same. On a text that is already a rope it just
// clears the cached line starts.
void FieldText::make_rope() {
    line_starts_.reset();
    if (!rope_) {
        rope_.emplace(text_.view());
        cr_count_ = count_byte(text_.view(), '\r');
        // The plain string stays as the rope's flat copy.
        flat_present_ = true;
    }
    ensure(rope_.has_value(), "made a rope above");
}

void FieldText::begin_group() {
    // Nested groups count as one: the flag is cleared at the outermost begin, so an inner group
    // continues a step already open.
    if (group_depth_ == 0) group_has_edit_ = false;
    ++group_depth_;
}

void FieldText::end_group() {
    if (group_depth_ > 0) --group_depth_;
}

void FieldText::wipe() {
    if (!rope_) {
        text_.wipe();
    } else {
        drop_flat_copy();
        rope_->wipe_chunks();
    }
}

void FieldText::drop_flat_copy() const {
    // In a plain text text_ is the text itself, so it is released only when a rope holds the
    // characters.
    if (rope_ && flat_present_) text_.release();
    flat_present_ = false;
}

SecretString FieldText::plain_from(std::string_view text) {
    return SecretString(text);
}

void FieldText::replace_secret(SecretString& string, std::uint64_t start, std::uint64_t end,
                               std::string_view text, bool /*wipe*/) {
    // In UTF-8 the bytes after a character's first have the form 10xxxxxx. In "é", bytes C3 A9,
    // offset 1 gives A9 & C0 = 80 and is refused, while 0 and 2 pass.
    auto boundary = [&](std::uint64_t at) {
        return at == 0 || at == string.size() ||
               (at < string.size() &&
                (static_cast<unsigned char>(string.data()[at]) & 0xC0) != 0x80);
    };
    if (!(start <= end && end <= string.size() && boundary(start) && boundary(end))) [[unlikely]]
        broken_invariant(
            fmt::format("FieldText::replace_secret: {}..{} is not a range of characters in {} bytes",
                        start, end, string.size()));
    string.replace(start, end, text);
}

}  // namespace vorla
