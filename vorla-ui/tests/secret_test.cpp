/*
 * Checks that secret text leaves no readable bytes behind when its buffer grows, is edited,
 * copied, moved, wiped or freed, and that a mask translates offsets between shown and real text.
 * The fixture installs `observe` as the release hook, so the tests act on a string or field and
 * then read what landed in the shared `released` list. That list is emptied before each fixture
 * test, so its counts belong to one test alone. The mask, rope and buffer-line tests run without
 * the hook and look only at results.
 */
#include "vorla-ui/text/secret.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/text/text_buffer.hpp"

namespace vorla {
namespace {

// Records every buffer a SecretString frees: its capacity and whether it was all zeros.
struct Released {
    std::size_t capacity;
    bool zeroed;
};
// The hook is a plain function with no context argument, so its results have to go into a variable
// at namespace level.
std::vector<Released> released;

// Scans the full capacity, not just the text length, so bytes left behind a shortened text count
// too. Only the verdict is stored, because the buffer is about to be freed.
void observe(const char* buffer, std::size_t capacity) {
    released.push_back(
        {capacity, std::all_of(buffer, buffer + capacity, [](char c) { return c == 0; })});
}

class SecretTest : public ::testing::Test {
  protected:
    void SetUp() override {
        released.clear();
        SecretString::set_release_observer(observe);
    }
    // Without this, secrets freed by later tests would still be recorded.
    void TearDown() override { SecretString::set_release_observer(nullptr); }
};

TEST_F(SecretTest, PlainFromRoundsCapacityUpToAPowerOfTwo) {
    struct Case {
        std::size_t length;
        std::size_t capacity;
    };
    // Capacity is the smallest power of two that holds the text, with a floor of 64. A length of
    // 64 fits exactly, 65 moves up to 128, and 300 passes 256 and gets 512.
    for (Case c : {Case{0, 64}, Case{1, 64}, Case{64, 64}, Case{65, 128}, Case{300, 512}}) {
        SecretString s = FieldText::plain_from(std::string(c.length, 'p'));
        EXPECT_EQ(s.capacity(), c.capacity) << c.length;
        EXPECT_EQ(s.view(), std::string(c.length, 'p'));
    }
}

TEST_F(SecretTest, TypingPast64BytesGrowsOnceAndZeroesTheOldBuffer) {
    FieldText field(FieldText::plain_from(""));
    // One byte at a time, 64 inserts at the end fill the first buffer exactly, so nothing has been
    // freed yet.
    for (int i = 0; i < 64; ++i)
        field.edit_secret(field.len(), field.len(), "s", true);
    EXPECT_EQ(field.plain_capacity(), 64u);
    EXPECT_TRUE(released.empty());
    // The 65th byte no longer fits: the text moves to a 128-byte buffer and the 64-byte one is
    // released.
    field.edit_secret(64, 64, "s", true);
    EXPECT_EQ(field.plain_capacity(), 128u);
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].capacity, 64u);
    EXPECT_TRUE(released[0].zeroed);
    EXPECT_EQ(field.as_str(), std::string(65, 's'));
}

TEST_F(SecretTest, PasswordEditsStayPlainAndClearTheLog) {
    FieldText field(FieldText::plain_from("hunter2"));
    std::uint64_t before = field.revision();
    field.edit_secret(0, 1, "H", true);
    EXPECT_FALSE(field.is_rope());
    EXPECT_TRUE(field.log().empty());
    EXPECT_EQ(field.steps(), 0u);
    EXPECT_GT(field.revision(), before);
    // The log was cleared, so there is no edit list reaching back to `before`. The answer is
    // nullopt, not an empty list, which would look like no change.
    EXPECT_EQ(field.edits_since(before), std::nullopt);
    EXPECT_EQ(field.as_str(), "Hunter2");
    // With `secret` clear it is an ordinary logged edit.
    FieldText plain("abc");
    plain.edit_secret(1, 2, "", false);
    EXPECT_TRUE(plain.is_rope());
    EXPECT_EQ(plain.log().size(), 1u);
}

TEST_F(SecretTest, DeletingInPlaceThenWipingZeroesTheWholeCapacity) {
    FieldText field(FieldText::plain_from("correct horse"));
    // Removes bytes 7 to 13, " horse", and keeps the same 64-byte buffer.
    field.edit_secret(7, 13, "", true);
    EXPECT_EQ(field.as_str(), "correct");
    EXPECT_EQ(field.plain_capacity(), 64u);
    // This pointer is read again after the wipe, which relies on `wipe` zeroing in place and
    // keeping the buffer.
    const char* buffer = field.piece_at(0).text.data();
    field.wipe();
    EXPECT_EQ(field.len(), 0u);
    EXPECT_TRUE(std::all_of(buffer, buffer + 64, [](char c) { return c == 0; }));
}

TEST_F(SecretTest, EveryReleasedBufferIsZeroed) {
    {
        SecretString s("secret");
        SecretString copy = s;
        SecretString moved = std::move(s);
        copy.append(std::string(100, 'x'));
        moved.release();
    }
    // The three are the 64-byte buffer `copy` outgrows at 106 bytes, the one `moved` took over
    // from `s`, and the larger one `copy` frees at the end of the scope. The moved-from `s` adds
    // none.
    ASSERT_EQ(released.size(), 3u);
    for (const Released& r : released)
        EXPECT_TRUE(r.zeroed);
}

TEST_F(SecretTest, WipeStringClearsSpareBytesOfAStdString) {
    std::string s(100, 'k');
    // Shortening keeps the allocation, so old 'k' bytes remain past the new end, where clearing
    // only `size()` bytes would miss them.
    s.resize(3);
    const char* data = s.data();
    std::size_t capacity = s.capacity();
    wipe_string(s);
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.data(), data);
    EXPECT_TRUE(std::all_of(data, data + capacity, [](char c) { return c == 0; }));
    std::string kept = "kept";
    wipe_string_if(false, kept);
    EXPECT_EQ(kept, "kept");
}

TEST(SecretMask, OneMaskCharacterPerCluster) {
    SecretMask empty("");
    EXPECT_EQ(empty.starts(), std::vector<std::uint64_t>{0});
    EXPECT_EQ(empty.to_string(), "");
    EXPECT_EQ(empty.real_offset(5), 0u);
    EXPECT_EQ(empty.masked_offset(0), 0u);

    SecretMask accent("e\u0301", U'*');  // e + combining acute: one cluster of 3 bytes
    EXPECT_EQ(accent.to_string(), "*");
    EXPECT_EQ(accent.real_offset(1), 3u);
    EXPECT_EQ(accent.masked_offset(1), 1u);

    SecretMask flag("ab\U0001F1E9\U0001F1EAc");  // a, b, a flag of two indicators, c
    EXPECT_EQ(flag.to_string(), "\u2022\u2022\u2022\u2022");
    // There is one entry per cluster plus the text length at the end. Each indicator takes 4
    // bytes, so the flag spans 2 to 10 and "c" ends at 11.
    EXPECT_EQ(flag.starts(), (std::vector<std::uint64_t>{0, 1, 2, 10, 11}));
}

TEST(SecretMask, OffsetMapsWithTheThreeByteBullet) {
    SecretMask mask("abcd");
    EXPECT_EQ(mask.real_offset(6), 2u);  // start of the third cluster
    // The bullet is 3 bytes long, so offset 7 falls inside the third one and rounds down: 7 / 3 =
    // 2. Offsets past the end, such as 99, stop at the real length.
    EXPECT_EQ(mask.real_offset(7), 2u);
    EXPECT_EQ(mask.real_offset(99), 4u);
    EXPECT_EQ(mask.masked_offset(2), 6u);
    EXPECT_EQ(mask.masked_offset(4), 12u);
    // A null mask means the text is shown as it is, so the offset passes through unchanged.
    EXPECT_EQ(real_offset(nullptr, 7), 7u);
    EXPECT_EQ(masked_offset(&mask, 1), 3u);
}

TEST(SecretDeath, APasswordEditOnARopeStops) {
    FieldText field("abc");
    field.make_rope();
    EXPECT_DEATH(field.edit_secret(0, 0, "x", true),
                 "FieldText::edit_secret: a password field's text is never a rope");
}

}  // namespace
}  // namespace vorla

namespace vorla {
namespace {

// Wiping removes the lines themselves, so the buffer ends with no lines rather than one empty
// line.
TEST(WipeBufferLines, LeavesNoLinesAndNoText) {
    text::TextBuffer buffer({16, 20});
    buffer.set_text("first secret\nsecond secret", text::Attrs{});
    ASSERT_EQ(buffer.lines().size(), 2u);
    wipe_buffer_lines(buffer);
    EXPECT_TRUE(buffer.lines().empty());

    // A wiped line keeps no text either.
    text::BufferLine line("hunter2", text::LineEnding{}, text::AttrsList(text::Attrs{}));
    line.wipe();
    EXPECT_TRUE(line.text().empty());
    EXPECT_FALSE(line.shaped());
}

}  // namespace
}  // namespace vorla
