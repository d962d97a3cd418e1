/*
 * Checks that the in-memory clipboard holds one content at a time, and that a pair of texts, a
 * secret, a plain text or a shared value answers only the reads meant for it. Setting a new
 * content replaces the old one along with its secret mark or its shared reference.
 */
#include <gtest/gtest.h>

#include "vorla-ui/ui/clipboard.hpp"

namespace vorla {
namespace {

TEST(MemoryClipboard, EachContentAnswersOnlyItsOwnOperations) {
    MemoryClipboard clipboard;
    EXPECT_EQ(clipboard.text().error(), ClipboardError::no_text());

    clipboard.set_text_pair("a", "b");
    EXPECT_EQ(clipboard.text(), "b");
    EXPECT_EQ(clipboard.first_text(), "a");
    EXPECT_FALSE(clipboard.shared());

    // Without a second text, text() fails even though the first one is there; it does not fall
    // back to it.
    clipboard.set_text_pair("only", std::nullopt);
    EXPECT_EQ(clipboard.text().error().kind, ClipboardError::Kind::NoText);
    EXPECT_EQ(clipboard.first_text(), "only");

    clipboard.clear();
    EXPECT_FALSE(clipboard.text());
    EXPECT_FALSE(clipboard.first_text());

    clipboard.set_secret_text("hunter2");
    EXPECT_EQ(clipboard.text(), "hunter2");
    EXPECT_TRUE(clipboard.holds_secret());
    EXPECT_FALSE(clipboard.first_text());

    clipboard.set_text("plain");
    EXPECT_EQ(clipboard.text(), "plain");
    EXPECT_FALSE(clipboard.holds_secret());
}

TEST(MemoryClipboard, SharedValuesAreHandedOutByNewReferences) {
    MemoryClipboard clipboard;
    auto payload = std::make_shared<int>(3);
    clipboard.set_shared(SharedClip{payload, 1, 2});
    EXPECT_FALSE(clipboard.text());
    const auto held = clipboard.shared();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->payload, payload);
    EXPECT_EQ(held->second, 2u);
    EXPECT_EQ(payload.use_count(), 3);  // ours, the clipboard's and the answer's
    // Replacing the content releases the clipboard's reference, leaving ours and the one in held.
    clipboard.set_text("x");
    EXPECT_EQ(payload.use_count(), 2);
}

}  // namespace
}  // namespace vorla
