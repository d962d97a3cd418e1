/*
 * Keeps password text in buffers that are zeroed before they are freed, wipes other containers
 * that held such text, and maps offsets between a password and its mask. SecretString gives up its
 * buffers through free_buffer, and the paths that grow copy into the new buffer before the old one
 * is wiped. For a std::string, heap_string and hold_on_heap keep the bytes outside the object,
 * where a move would leave a copy behind. SecretMask records cluster starts once, and both offset
 * maps read them.
 */
#include "vorla-ui/text/secret.hpp"

#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/text/utf8.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>
#include <utility>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/base/wipe_bytes.hpp"
#include "vorla-ui/rope/chunked_text.hpp"

namespace vorla {
namespace {

// One unlocked pointer for the whole process: set it while no other thread is releasing a buffer.
SecretString::ReleaseObserver release_observer = nullptr;

void zero_fill(char* buffer, std::size_t capacity) {
    if (buffer != nullptr) wipe_bytes(std::as_writable_bytes(std::span(buffer, capacity)));
}

void free_buffer(char* buffer, std::size_t capacity) {
    if (buffer == nullptr) return;
    // The order matters: the observer sees the buffer already zeroed and still allocated, and must
    // not keep the pointer.
    zero_fill(buffer, capacity);
    if (release_observer != nullptr) release_observer(buffer, capacity);
    delete[] buffer;
}

}  // namespace

std::size_t secret_capacity_for(std::size_t n) {
    // 0 and 64 both give 64, and 65 gives 128.
    return std::max(SecretString::min_capacity, std::bit_ceil(n));
}

SecretString::SecretString(std::string_view text) {
    // size_ is still 0 here, so grow_to has nothing to copy. Even an empty text gets a buffer.
    grow_to(secret_capacity_for(text.size()));
    if (!text.empty()) std::memcpy(data_, text.data(), text.size());
    size_ = text.size();
}

SecretString::SecretString(const SecretString& other) : SecretString(other.view()) {}

SecretString::SecretString(SecretString&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

SecretString& SecretString::operator=(const SecretString& other) {
    if (this != &other) {
        // The copy is made first, so if its allocation throws, this string keeps its content.
        SecretString copy(other);
        *this = std::move(copy);
    }
    return *this;
}

SecretString& SecretString::operator=(SecretString&& other) noexcept {
    if (this != &other) {
        free_buffer(data_, capacity_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

SecretString::~SecretString() {
    free_buffer(data_, capacity_);
}

void SecretString::grow_to(std::size_t capacity) {
    // Allocated before anything changes, so a throw leaves the string as it was. The capacity must
    // be at least size_.
    char* grown = new char[capacity];
    if (size_ > 0) std::memcpy(grown, data_, size_);
    free_buffer(data_, capacity_);
    data_ = grown;
    capacity_ = capacity;
}

void SecretString::reserve(std::size_t capacity) {
    if (capacity > capacity_) grow_to(secret_capacity_for(capacity));
}

void SecretString::replace(std::size_t start, std::size_t end, std::string_view text) {
    ensure(start <= end && end <= size_, "SecretString::replace: range out of bounds");
    std::size_t new_size = size_ - (end - start) + text.size();
    if (new_size <= capacity_) {
        // The tail moves before the text is written, so the text must not view this buffer.
        // Replacing [1, 4) of "abcdef" with "X" moves "ef" to 2, writes "X" at 1 and zeroes bytes
        // 4 and 5, leaving "aXef".
        std::memmove(data_ + start + text.size(), data_ + end, size_ - end);
        if (!text.empty()) std::memcpy(data_ + start, text.data(), text.size());
        // A shorter text leaves the old tail past its end: zero it now, not at release.
        if (new_size < size_) zero_fill(data_ + new_size, size_ - new_size);
        size_ = new_size;
        return;
    }
    std::size_t capacity = secret_capacity_for(new_size);
    char* grown = new char[capacity];
    if (start > 0) std::memcpy(grown, data_, start);
    if (!text.empty()) std::memcpy(grown + start, text.data(), text.size());
    if (size_ > end) std::memcpy(grown + start + text.size(), data_ + end, size_ - end);
    // Freed only after the last copy, as the prefix, the tail and possibly the text are read from
    // the old buffer.
    free_buffer(data_, capacity_);
    data_ = grown;
    size_ = new_size;
    capacity_ = capacity;
}

void SecretString::wipe() {
    zero_fill(data_, capacity_);
    size_ = 0;
}

void SecretString::release() {
    free_buffer(data_, capacity_);
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

void SecretString::set_release_observer(ReleaseObserver observer) {
    release_observer = observer;
}

namespace {

bool inline_bytes(const std::string& text) {
    const auto* object = reinterpret_cast<const char*>(&text);
    return text.data() >= object && text.data() < object + sizeof text;
}

}  // namespace

std::string heap_string(std::string_view text) {
    std::string out;
    // Bytes held inside the object must fit within its size, so asking for that many plus the
    // terminator forces a heap buffer. Reserving before appending means no byte is ever written
    // inline.
    out.reserve(std::max(text.size(), sizeof(std::string)));
    out.append(text);
    return out;
}

void hold_on_heap(std::string& text) {
    if (!inline_bytes(text)) return;
    std::string moved = heap_string(text);
    // Wiped before the move, while the string still points at its inline bytes; afterwards it
    // points at the heap buffer.
    wipe_string(text);
    text = std::move(moved);
}

void wipe_string(std::string& text) {
    // The spare bytes past the length belong to the allocation (or to the object itself
    // for short strings) and may hold what an earlier, longer content left there.
    zero_fill(text.data(), text.capacity());
    text.clear();
}

void wipe_string(SecretString& text) {
    text.wipe();
}

SecretMask::SecretMask(std::string_view text, std::optional<char32_t> mask) {
    assign(text, mask);
}

void SecretMask::assign(std::string_view text, std::optional<char32_t> mask) {
    mask_ = mask.value_or(default_mask);
    starts_.clear();
    // The leading 0 stays even for an empty text, so clusters(), the size minus one, cannot wrap
    // below zero.
    starts_.push_back(0);
    if (!text.empty()) {
        rope::StringSource source(text);
        rope::GraphemeBreaks breaks(source);
        // An "e" with a combining acute (three bytes) followed by "x" gives the starts 0, 3 and 4:
        // two clusters and the length.
        for (std::uint64_t at = breaks.next(0); at < text.size(); at = breaks.next(at))
            starts_.push_back(at);
        starts_.push_back(text.size());
    }
}

std::size_t SecretMask::mask_bytes() const {
    return text::utf8_length(mask_);
}

std::string SecretMask::to_string() const {
    std::string out;
    out.reserve(clusters() * mask_bytes());
    for (std::uint64_t i = 0; i < clusters(); ++i)
        text::append_utf8(out, mask_);
    return out;
}

std::uint64_t SecretMask::real_offset(std::uint64_t masked) const {
    // The bullet takes three bytes, so with starts 0, 3, 4 the masked offset 4 falls in cluster 1
    // and gives 3. Offsets past the end give the real length.
    std::uint64_t i = masked / mask_bytes();
    return starts_[std::min(i, clusters())];
}

std::uint64_t SecretMask::masked_offset(std::uint64_t real) const {
    auto below = static_cast<std::uint64_t>(std::lower_bound(starts_.begin(), starts_.end(), real) -
                                            starts_.begin());
    // The index is that of the first start at or after the offset: with starts 0, 3, 4, both 1 and
    // 3 give index 1 and masked offset 3. An offset past the text is held to the masked end.
    return mask_bytes() * std::min(below, clusters());
}

void wipe_buffer_lines(text::TextBuffer& buffer) {
    std::vector<text::BufferLine>& lines = buffer.lines();
    for (text::BufferLine& line : lines) line.wipe();
    // Clearing keeps the vector's allocation, and it must come before the raw wipe below, which
    // would otherwise overwrite live line objects.
    lines.clear();
    // Lines moved or dropped before left a short text's own bytes in the room past the last.
    wipe_bytes(std::as_writable_bytes(std::span(lines.data(), lines.capacity())));
}

}  // namespace vorla
