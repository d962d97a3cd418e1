/*
 * Lets ICU read a ChunkSource through a table of UText callbacks and finds grapheme boundaries on
 * top of that. Opening a text reserves room for one converted chunk and loads the first;
 * chunked_access then replaces the chunk whenever an index falls outside it, and a per-unit map
 * leads back from UTF-16 offsets to bytes. GraphemeBreaks borrows the thread's break iterator, or
 * clones it while another object holds it, and detaches it from the text on destruction.
 */
#include "vorla-ui/rope/chunked_text.hpp"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <string.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "vorla-ui/base/invariant.hpp"

namespace vorla::rope {

// Chunk k spans [cut(k), cut(k + 1)): window multiples moved back to a character boundary
// (at most three bytes, so that broken text still moves on).
std::uint64_t StringSource::cut(std::uint64_t k) const {
    // If byte 1024 is the second byte of a character that starts at 1023, cut(1) is 1023: the
    // character goes whole into chunk 1.
    std::uint64_t at = k * window;
    if (at >= text_.size()) return text_.size();
    for (int back = 0; back < 3 && at > 0 && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80;
         ++back)
        --at;
    return at;
}

Chunk StringSource::chunk_at(std::uint64_t byte) const {
    if (text_.empty()) return {};
    byte = std::min<std::uint64_t>(byte, text_.size() - 1);
    std::uint64_t k = byte / window;
    // A cut may have moved back past `byte`: with cut(1) at 1023, byte 1023 divides to window 0
    // but belongs to chunk 1.
    if (cut(k + 1) <= byte) ++k;
    std::uint64_t start = cut(k);
    Chunk chunk;
    chunk.text = text_.substr(start, cut(k + 1) - start);
    chunk.byte_start = start;
    return chunk;
}

namespace {

// The extra space of the UText holds the current chunk as UTF-16 and, for every UTF-16
// unit, the byte offset (within the chunk) of the character it belongs to; one entry more
// holds the chunk's byte length.
struct ChunkBuffer {
    std::uint32_t* map;
    char16_t* units;
};

std::int32_t extra_size(const ChunkSource& source) {
    // UTF-8 never turns into more UTF-16 units than it has bytes, even when each broken byte
    // becomes a unit, so max_chunk entries are enough; the extra one is for the end of the map.
    std::size_t n = source.max_chunk() + 1;
    return static_cast<std::int32_t>(n * sizeof(std::uint32_t) + n * sizeof(char16_t));
}

const ChunkSource& source_of(const UText* ut) {
    return *static_cast<const ChunkSource*>(ut->context);
}

ChunkBuffer buffer_of(const UText* ut) {
    // The map comes first because its entries need the stricter alignment; the units start right
    // after its max_chunk + 1 entries.
    auto* map = static_cast<std::uint32_t*>(ut->pExtra);
    return {map, reinterpret_cast<char16_t*>(map + source_of(ut).max_chunk() + 1)};
}

// Converts the chunk holding `byte` into the buffer and makes it the UText's chunk.
void load_chunk(UText* ut, std::int64_t byte) {
    Chunk chunk = source_of(ut).chunk_at(static_cast<std::uint64_t>(byte));
    ChunkBuffer buf = buffer_of(ut);
    const auto* s = reinterpret_cast<const std::uint8_t*>(chunk.text.data());
    auto length = static_cast<std::int32_t>(chunk.text.size());
    std::int32_t i = 0;
    std::int32_t units = 0;
    std::int32_t ascii_prefix = -1;
    while (i < length) {
        std::int32_t start = i;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        // Ill-formed bytes read as the replacement character but keep their own byte offset in the
        // map.
        if (c < 0) c = 0xFFFD;
        // Up to the first non-ASCII character, unit offsets and byte offsets are the same number.
        if (c >= 0x80 && ascii_prefix < 0) ascii_prefix = units;
        buf.map[units] = static_cast<std::uint32_t>(start);
        if (U_IS_BMP(c)) {
            buf.units[units++] = static_cast<char16_t>(c);
        } else {
            // Both halves of a surrogate pair map to the first byte of their character.
            buf.map[units + 1] = static_cast<std::uint32_t>(start);
            buf.units[units++] = U16_LEAD(c);
            buf.units[units++] = U16_TRAIL(c);
        }
    }
    // The closing entry makes the chunk's end translatable. One-byte, two-byte and four-byte
    // characters in a row give the map 0, 1, 3, 3, 7.
    buf.map[units] = static_cast<std::uint32_t>(length);
    ut->chunkContents = reinterpret_cast<const UChar*>(buf.units);
    ut->chunkLength = units;
    ut->chunkNativeStart = static_cast<std::int64_t>(chunk.byte_start);
    ut->chunkNativeLimit = static_cast<std::int64_t>(chunk.byte_start + chunk.text.size());
    // ICU takes unit offsets up to this limit as byte offsets and calls the mapping functions only
    // beyond it.
    ut->nativeIndexingLimit = ascii_prefix < 0 ? units : ascii_prefix;
    ut->chunkOffset = 0;
}

// The UTF-16 offset in the current chunk of native index `byte` (inside the chunk); an
// index inside a character answers that character's first unit.
std::int32_t unit_of(const UText* ut, std::int64_t byte) {
    ChunkBuffer buf = buffer_of(ut);
    auto rel = static_cast<std::uint32_t>(byte - ut->chunkNativeStart);
    // The range takes in the closing entry, so the chunk's native limit answers chunkLength.
    const std::uint32_t* end = buf.map + ut->chunkLength + 1;
    const std::uint32_t* first = buf.map;
    // The last entry not above `rel` is the character holding it. In the map 0, 1, 3, 3, 7, byte 5
    // lands on index 3, and the loop steps back to 2, the lead surrogate.
    const std::uint32_t* at = std::upper_bound(first, end, rel) - 1;
    while (at > first && *(at - 1) == *at)
        --at;
    return static_cast<std::int32_t>(at - first);
}

UText* chunked_clone(UText* dest, const UText* src, UBool deep, UErrorCode* status) {
    if (U_FAILURE(*status)) return dest;
    if (deep) {
        *status = U_UNSUPPORTED_ERROR;
        return dest;
    }
    dest = utext_setup(dest, src->extraSize, status);
    if (U_FAILURE(*status)) return dest;
    // The copy of the struct below overwrites these three fields, which describe the clone's own
    // buffer and what utext_close must free for it, so they are kept aside and put back.
    void* extra = dest->pExtra;
    std::int32_t flags = dest->flags;
    std::int32_t extra_bytes = dest->extraSize;
    std::int32_t size = std::min(src->sizeOfStruct, dest->sizeOfStruct);
    std::memcpy(static_cast<void*>(dest), src, static_cast<std::size_t>(size));
    dest->pExtra = extra;
    dest->flags = flags;
    dest->extraSize = extra_bytes;
    std::memcpy(dest->pExtra, src->pExtra, static_cast<std::size_t>(src->extraSize));
    // The copied pointer still leads into the buffer of `src`, which may close first; it must
    // point into the clone's own.
    dest->chunkContents = reinterpret_cast<const UChar*>(buffer_of(dest).units);
    return dest;
}

int64_t chunked_native_length(UText* ut) {
    return static_cast<std::int64_t>(source_of(ut).length());
}

// Going forward, the character at `index` must be in the chunk; going backward, the one before it.
// At a seam, forward therefore takes the later chunk and backward the earlier one. The answer is
// false when there is no character in that direction.
UBool chunked_access(UText* ut, int64_t index, UBool forward) {
    auto length = static_cast<std::int64_t>(source_of(ut).length());
    if (forward) {
        if (index >= ut->chunkNativeStart && index < ut->chunkNativeLimit) {
            ut->chunkOffset = unit_of(ut, index);
            return true;
        }
        if (index >= length) {
            // The last chunk is loaded only when it is not the current one already.
            if (ut->chunkNativeLimit != length || ut->chunkContents == nullptr)
                load_chunk(ut, length);
            ut->chunkOffset = ut->chunkLength;
            return false;
        }
        index = std::max<std::int64_t>(index, 0);
        load_chunk(ut, index);
        ut->chunkOffset = unit_of(ut, index);
        return true;
    }
    if (index > ut->chunkNativeStart && index <= ut->chunkNativeLimit) {
        ut->chunkOffset = unit_of(ut, index);
        return true;
    }
    if (index <= 0) {
        if (ut->chunkNativeStart != 0 || ut->chunkContents == nullptr) load_chunk(ut, 0);
        ut->chunkOffset = 0;
        return false;
    }
    index = std::min(index, length);
    // The byte before `index` picks the chunk, so `index` may equal that chunk's limit, which
    // unit_of can still translate.
    load_chunk(ut, index - 1);
    ut->chunkOffset = unit_of(ut, index);
    return true;
}

int32_t chunked_extract(UText* ut, int64_t start, int64_t limit, UChar* dest, int32_t capacity,
                        UErrorCode* status) {
    if (U_FAILURE(*status)) return 0;
    if (capacity < 0 || (dest == nullptr && capacity > 0) || start > limit) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    auto length = static_cast<std::int64_t>(source_of(ut).length());
    start = std::clamp<std::int64_t>(start, 0, length);
    limit = std::clamp<std::int64_t>(limit, 0, length);
    std::int32_t written = 0;
    std::int64_t at = start;
    while (at < limit) {
        // Brings the chunk holding `at` into the buffer and sets chunkOffset, where the copying
        // starts.
        chunked_access(ut, at, true);
        std::int32_t end_unit =
            limit >= ut->chunkNativeLimit ? ut->chunkLength : unit_of(ut, limit);
        // Units past the capacity are counted but not stored, so the return value is the full
        // length and a caller can ask for the size with capacity 0.
        for (std::int32_t u = ut->chunkOffset; u < end_unit; ++u, ++written)
            if (written < capacity) dest[written] = ut->chunkContents[u];
        at = std::min(limit, ut->chunkNativeLimit);
    }
    if (written < capacity)
        dest[written] = 0;
    else if (written == capacity)
        *status = U_STRING_NOT_TERMINATED_WARNING;
    else
        *status = U_BUFFER_OVERFLOW_ERROR;
    return written;
}

int64_t chunked_map_offset_to_native(const UText* ut) {
    // At chunkOffset == chunkLength the closing map entry gives the chunk's native limit.
    return ut->chunkNativeStart + buffer_of(ut).map[ut->chunkOffset];
}

int32_t chunked_map_native_index_to_utf16(const UText* ut, int64_t index) {
    return unit_of(ut, index);
}

// The buffer may hold part of a password.
void chunked_close(UText* ut) {
    // Unlike a plain memset, explicit_bzero is not dropped by the compiler although the buffer is
    // not read afterwards.
    if (ut->pExtra != nullptr) explicit_bzero(ut->pExtra, static_cast<std::size_t>(ut->extraSize));
}

// ICU fixes the order of the entries. The two nulls after extract stand for replace and copy,
// which a read-only text does not offer.
const UTextFuncs chunked_funcs = {
    sizeof(UTextFuncs),
    0,
    0,
    0,
    chunked_clone,
    chunked_native_length,
    chunked_access,
    chunked_extract,
    nullptr,
    nullptr,
    chunked_map_offset_to_native,
    chunked_map_native_index_to_utf16,
    chunked_close,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

UText* open_chunked_text(UText* ut, const ChunkSource& source, UErrorCode* status) {
    ut = utext_setup(ut, extra_size(source), status);
    if (U_FAILURE(*status)) return ut;
    ut->pFuncs = &chunked_funcs;
    ut->context = &source;
    ut->providerProperties = 0;
    // A UText handed in for reuse may still describe another text, so the chunk fields are reset
    // before the first load.
    ut->chunkContents = nullptr;
    ut->chunkLength = 0;
    ut->chunkNativeStart = 0;
    ut->chunkNativeLimit = 0;
    ut->chunkOffset = 0;
    ut->nativeIndexingLimit = 0;
    load_chunk(ut, 0);
    return ut;
}

namespace {

// True while a GraphemeBreaks of this thread holds the shared iterator.
thread_local bool thread_breaker_in_use = false;

icu::BreakIterator& thread_breaker() {
    thread_local std::unique_ptr<icu::BreakIterator> breaker = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        ensure(U_SUCCESS(status) && made != nullptr,
               std::string("the grapheme break rules are part of ICU: ") + u_errorName(status));
        return made;
    }();
    return *breaker;
}

void check(UErrorCode status, const char* what) {
    if (U_FAILURE(status)) broken_invariant(std::string(what) + u_errorName(status));
}

}  // namespace

GraphemeBreaks::GraphemeBreaks(const ChunkSource& source) : source_(source) {
    if (thread_breaker_in_use) {
        // An iterator has only one text and one position, so a second live object on the thread
        // must work on a clone.
        own_.reset(thread_breaker().clone());
        ensure(own_ != nullptr, "grapheme cursor over the text: out of memory");
        breaker_ = own_.get();
    } else {
        breaker_ = &thread_breaker();
        thread_breaker_in_use = true;
    }
    UErrorCode status = U_ZERO_ERROR;
    open_chunked_text(&text_, source_, &status);
    check(status, "grapheme cursor over the text: ");
    breaker_->setText(&text_, status);
    check(status, "grapheme cursor over the text: ");
}

GraphemeBreaks::~GraphemeBreaks() {
    // The iterator keeps a clone of the text with the last chunk it read; replacing the text
    // closes that clone, which wipes its buffer.
    UErrorCode status = U_ZERO_ERROR;
    UText empty = UTEXT_INITIALIZER;
    utext_openUTF8(&empty, "", 0, &status);
    // The iterator must let go of the source before this object closes its text. It keeps its own
    // clone of `empty`, which can then be closed at once.
    breaker_->setText(&empty, status);
    utext_close(&empty);
    utext_close(&text_);
    // Only the object that borrowed the shared iterator gives it back; one with a clone leaves the
    // flag to the borrower.
    if (!own_) thread_breaker_in_use = false;
}

std::uint64_t GraphemeBreaks::next(std::uint64_t offset) {
    std::uint64_t length = source_.length();
    if (offset >= length) return length;
    // Break iterator positions are 32-bit, so longer texts stop here instead of being cut by the
    // cast.
    ensure(length <= INT32_MAX, "grapheme cursor going forward: InvalidOffset");
    std::int32_t at = breaker_->following(static_cast<std::int32_t>(offset));
    return at == icu::BreakIterator::DONE ? length : static_cast<std::uint64_t>(at);
}

std::uint64_t GraphemeBreaks::prev(std::uint64_t offset) {
    if (offset == 0) return 0;
    std::uint64_t length = source_.length();
    ensure(length <= INT32_MAX, "grapheme cursor going back: InvalidOffset");
    offset = std::min(offset, length);
    std::int32_t at = breaker_->preceding(static_cast<std::int32_t>(offset));
    return at == icu::BreakIterator::DONE ? 0 : static_cast<std::uint64_t>(at);
}

}  // namespace vorla::rope
