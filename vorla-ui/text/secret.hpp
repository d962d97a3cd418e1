#pragma once
// Password text: a string type that zero-fills every buffer it gives up, the wiping
// operations for other buffers that held a password, and the masked view of a password.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorla {

namespace text {
class TextBuffer;
}  // namespace text

// A growable UTF-8 string whose buffers are zero-filled before they are released or
// replaced. It never keeps text inside the object (unlike std::string's short strings):
// any content lives in one heap buffer whose capacity is a power of two, at least 64.
class SecretString {
  public:
    static constexpr std::size_t min_capacity = 64;

    SecretString() = default;
    explicit SecretString(std::string_view text);
    SecretString(const SecretString& other);
    SecretString(SecretString&& other) noexcept;
    SecretString& operator=(const SecretString& other);
    SecretString& operator=(SecretString&& other) noexcept;
    ~SecretString();

    std::string_view view() const { return {data_, size_}; }
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }

    // Replaces [start, end) with `text`: in place when the result fits (the bytes a shorter
    // result leaves past its end are zeroed), else in a new buffer of the next power-of-two
    // capacity, the old buffer wiped and released. The range must lie inside the string and
    // its ends be character boundaries.
    void replace(std::size_t start, std::size_t end, std::string_view text);
    void append(std::string_view text) { replace(size_, size_, text); }
    // Makes room for `capacity` bytes (the same growth rule).
    void reserve(std::size_t capacity);

    // Zero-fills the whole capacity and empties the string; the buffer stays allocated.
    void wipe();
    // Wipes and releases the buffer.
    void release();

    // Test hook: called with each buffer just before it is freed (after wiping).
    using ReleaseObserver = void (*)(const char* buffer, std::size_t capacity);
    static void set_release_observer(ReleaseObserver observer);

  private:
    void grow_to(std::size_t capacity);

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// max(64, the smallest power of two >= n).
std::size_t secret_capacity_for(std::size_t n);

// A std::string whose bytes live on the heap, never inside the object. A short string keeps
// its bytes inside itself, and every move of it copies them and leaves them behind where it
// was (in a vector's old buffer, in a frame of the stack); a heap string's move moves a
// pointer. Texts that may hold a password are made so before a byte is written.
std::string heap_string(std::string_view text);
// Moves a short string's bytes to the heap, zero-filling the bytes it held inside itself.
void hold_on_heap(std::string& text);

// Zero-fills the whole capacity of the string (also bytes past its length) and empties it;
// the allocation stays. The writes are never optimised away.
void wipe_string(std::string& text);
void wipe_string(SecretString& text);
inline void wipe_string_if(bool flag, std::string& text) {
    if (flag) wipe_string(text);
}
inline void wipe_string_if(bool flag, SecretString& text) {
    if (flag) wipe_string(text);
}

// Takes every line out of a shaping buffer, wiping the text each line kept, and leaves the
// buffer with no lines; password fields' buffers go through this before reuse or release.
void wipe_buffer_lines(text::TextBuffer& buffer);

// The masked view of a password: one mask character per grapheme cluster of the real text.
class SecretMask {
  public:
    static constexpr char32_t default_mask = U'\u2022';

    // `mask` is the style's mask character; none takes the bullet.
    SecretMask(std::string_view text, std::optional<char32_t> mask = std::nullopt);
    // The mask of an empty text.
    SecretMask() : SecretMask(std::string_view{}) {}
    // The mask of another text, in the buffer this one holds (a painter keeps one between
    // frames).
    void assign(std::string_view text, std::optional<char32_t> mask = std::nullopt);

    // Cluster starts of the real text followed by its length.
    const std::vector<std::uint64_t>& starts() const { return starts_; }
    char32_t mask() const { return mask_; }
    std::uint64_t clusters() const { return starts_.size() - 1; }

    std::string to_string() const;
    // A masked offset to the start of its cluster in the real text (or the real end).
    std::uint64_t real_offset(std::uint64_t masked) const;
    // A real offset to the masked text; inside a cluster, behind its mask character.
    std::uint64_t masked_offset(std::uint64_t real) const;

  private:
    std::size_t mask_bytes() const;

    std::vector<std::uint64_t> starts_;
    char32_t mask_ = default_mask;
};

// The offset maps where a text may or may not be masked: identity without a mask.
inline std::uint64_t real_offset(const SecretMask* mask, std::uint64_t masked) {
    return mask ? mask->real_offset(masked) : masked;
}
inline std::uint64_t masked_offset(const SecretMask* mask, std::uint64_t real) {
    return mask ? mask->masked_offset(real) : real;
}

}  // namespace vorla
