/*
 * Runs the clipboard service over an in-memory platform clipboard whose state the test keeps hold
 * of after the service has taken the fake. A test changes that state directly to play another
 * program's copy or a failing system, then checks the service's answer and what the system still
 * holds. Copies of one service share the platform clipboard and the pending secret copy, so a
 * write through one is seen by the others. Timed copies are driven by the instants passed in, so
 * nothing here waits.
 */
#include "vorla-app/clipboard_service.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "vorla-app/platform_clipboard.hpp"

namespace vorla {
namespace {

using namespace std::chrono_literals;

// The system clipboard in memory, with failures on demand and a count of calls.
struct FakeClipboard final : PlatformClipboard {
    struct State {
        std::optional<std::string> text;
        std::optional<std::string> read_fails, write_fails;
        int calls = 0;
    };
    // Shared, so that a test can still read and change the state once the fake itself has been
    // moved into a service.
    std::shared_ptr<State> state = std::make_shared<State>();

    ClipboardResult<std::string> text() override {
        ++state->calls;
        // The failure on demand is checked before the text, so a read can fail while the state
        // still holds text; the "unreadable" expiry case relies on that order.
        if (state->read_fails) return std::unexpected(ClipboardError::other(*state->read_fails));
        if (!state->text) return std::unexpected(ClipboardError::no_text());
        return *state->text;
    }
    ClipboardResult<void> set_text(std::string_view text) override {
        ++state->calls;
        if (state->write_fails) return std::unexpected(ClipboardError::other(*state->write_fails));
        state->text = std::string(text);
        return {};
    }
    ClipboardResult<void> clear() override {
        ++state->calls;
        // Clearing fails through the same switch as writing and leaves the text in place, which is
        // how a secret copy that cannot be cleared is played.
        if (state->write_fails) return std::unexpected(ClipboardError::other(*state->write_fails));
        state->text.reset();
        return {};
    }
};

struct Opened {
    ClipboardService service;
    std::shared_ptr<FakeClipboard::State> system;
};

Opened open_fake() {
    auto fake = std::make_unique<FakeClipboard>();
    // Taken before the move below, because `fake` is null afterwards and its state could no longer
    // be reached.
    auto system = fake->state;
    auto service = ClipboardService::open(std::move(fake));
    EXPECT_TRUE(service);
    return {std::move(*service), system};
}

// A fixed instant away from the clock's zero, so that cases can step to either side of it, by as
// little as 1ns.
const Instant t0 = Instant{} + 100s;

TEST(ClipboardService, OpensOnceLaunchedAndCopiesAndPastes) {
    const auto early = ClipboardService::open(nullptr);
    ASSERT_FALSE(early);
    EXPECT_EQ(early.error(), "the clipboard is opened for the event loop's display, once the app is launched");
    // A service that failed to open still yields a usable Clipboard: reads and writes through it
    // answer with the opening error.
    const std::unique_ptr<Clipboard> unopened = ui_clipboard(early);
    EXPECT_EQ(unopened->text().error().format(), early.error());
    EXPECT_EQ(unopened->set_text("x").error().format(), early.error());

    auto [service, system] = open_fake();
    EXPECT_EQ(service.text().error(), ClipboardError::no_text());
    ASSERT_TRUE(service.set_text("R U R' U'\t12.34\n"));
    EXPECT_EQ(service.text(), "R U R' U'\t12.34\n");
    ASSERT_TRUE(service.clear());
    EXPECT_EQ(service.text().error().format(), "the clipboard holds no text");

    // Every window's Ui gets a copy of the one service.
    const std::unique_ptr<Clipboard> window = ui_clipboard(service);
    ASSERT_TRUE(window->set_text("shared"));
    EXPECT_EQ(service.text(), "shared");

    system->write_fails = "the display went away";
    // The platform's own message comes through unchanged, with nothing put in front of it.
    EXPECT_EQ(service.set_text("lost").error(), ClipboardError::other("the display went away"));
}

TEST(ClipboardService, AnswersWhatThisPlatformCannotHold) {
    auto [service, system] = open_fake();
    // Text is placed first so that the check after the refused calls can show that none of them
    // overwrote or emptied it.
    ASSERT_TRUE(service.set_text("kept"));
    const std::string none = "this clipboard holds no ";
    EXPECT_EQ(service.set_secret_text("hunter2").error().format(), none + "unmonitored copies");
    EXPECT_EQ(service.shared().error().format(), none + "images");
    EXPECT_EQ(service.set_shared({}).error().format(), none + "images");
    EXPECT_EQ(service.first_text().error().format(), none + "other kinds of content");
    EXPECT_EQ(service.set_text_pair("<b>x</b>", "x").error().format(), none + "HTML");
    EXPECT_EQ(service.set_shared({}).error().kind, ClipboardError::Kind::Unsupported);
    EXPECT_EQ(system->text, "kept");

    // The flag tells whether there is a display. Without one the error is of the general kind;
    // with one it is Unsupported, so a caller can tell the two apart.
    EXPECT_EQ(ClipboardService::watch(false), ClipboardError::other("there is no display to watch the clipboard of"));
    const ClipboardError watched = ClipboardService::watch(true);
    EXPECT_EQ(watched.kind, ClipboardError::Kind::Unsupported);
    EXPECT_EQ(watched.format(),
              "this clipboard holds no change events on this platform: vorla watches the clipboard on X11 and over "
              "Wayland's data-control protocol only");
}

TEST(ClipboardService, ExpiresADueSecretCopyUnlessTheClipboardChanged) {
    enum class Then { Unchanged, OtherText, NoText, ReadFails };
    struct Case {
        const char* name;
        std::optional<Instant> now;  // none: forced
        Then then;
        SecretCopyStatus status;
        std::optional<std::string> left;  // the clipboard's text afterwards
    };
    for (const Case& c : {
             // The deadline itself counts as due: at t0 - 1ns nothing happens, at t0 the copy is
             // cleared. Text that differs from the armed text, or no text, is left alone, while a
             // read that fails does not prevent the clearing.
             Case{"before the deadline", t0 - 1ns, Then::Unchanged, SecretCopyStatus::NothingDue, "secret"},
             Case{"at the deadline", t0, Then::Unchanged, SecretCopyStatus::Cleared, std::nullopt},
             Case{"forced", std::nullopt, Then::Unchanged, SecretCopyStatus::Cleared, std::nullopt},
             Case{"copied over", t0 + 1s, Then::OtherText, SecretCopyStatus::Left, "mine"},
             Case{"emptied", t0 + 1s, Then::NoText, SecretCopyStatus::Left, std::nullopt},
             Case{"unreadable", t0 + 1s, Then::ReadFails, SecretCopyStatus::Cleared, std::nullopt},
         }) {
        auto [service, system] = open_fake();
        system->text = "secret";
        // Arming is given the same text that was put on the system, since expiry compares the two
        // to see whether the clipboard has changed.
        service.arm_secret_copy("secret", t0);
        if (c.then == Then::OtherText) system->text = "mine";
        if (c.then == Then::NoText) system->text.reset();
        if (c.then == Then::ReadFails) system->read_fails = "busy";

        const SecretCopyExpiry expiry = service.expire_secret_copy(c.now);
        EXPECT_EQ(expiry.status, c.status) << c.name;
        EXPECT_FALSE(expiry.error) << c.name;
        EXPECT_EQ(system->text, c.left) << c.name;
        // Both Cleared and Left end the pending copy; only NothingDue keeps its deadline.
        const bool pending = c.status == SecretCopyStatus::NothingDue;
        EXPECT_EQ(service.secret_copy_deadline(), pending ? std::optional(t0) : std::nullopt) << c.name;
    }
}

TEST(ClipboardService, NothingPendingLeavesThePlatformAloneAndAWriteEndsThePendingCopy) {
    auto [service, system] = open_fake();
    EXPECT_EQ(service.expire_secret_copy(t0).status, SecretCopyStatus::NothingDue);
    EXPECT_EQ(service.expire_secret_copy(std::nullopt).status, SecretCopyStatus::NothingDue);
    // Neither the timed nor the forced expiry may touch the platform while nothing is armed, not
    // even to read it.
    EXPECT_EQ(system->calls, 0);

    // Armed through one window's copy of the service, ended by another's write.
    ClipboardService other_window = service;
    system->text = "secret";
    service.arm_secret_copy("secret", t0);
    EXPECT_EQ(other_window.secret_copy_deadline(), t0);
    ASSERT_TRUE(other_window.set_text("plain"));
    EXPECT_EQ(service.secret_copy_deadline(), std::nullopt);
    // The deadline has passed, but the write already ended the pending copy, so the newer text
    // must survive.
    EXPECT_EQ(service.expire_secret_copy(t0 + 1s).status, SecretCopyStatus::NothingDue);
    EXPECT_EQ(system->text, "plain");

    // A failed write ends nothing.
    service.arm_secret_copy("plain", t0);
    system->write_fails = "refused";
    EXPECT_FALSE(service.set_text("other"));
    EXPECT_EQ(service.secret_copy_deadline(), t0);
}

TEST(ClipboardService, AFailedClearOfASecretCopyIsReported) {
    auto [service, system] = open_fake();
    system->text = "secret";
    service.arm_secret_copy("secret", t0);
    // Reads still work, so expiry finds the secret unchanged, tries to clear it and fails at that
    // step.
    system->write_fails = "refused";
    const SecretCopyExpiry expiry = service.expire_secret_copy(t0);
    ASSERT_TRUE(expiry.error);
    EXPECT_EQ(expiry.error->format(), "the timed secret copy could not be cleared: refused");
    // The pending copy ends even though the clearing failed: the error is handed over once and no
    // deadline remains to try again at.
    EXPECT_EQ(service.secret_copy_deadline(), std::nullopt);
}

}  // namespace
}  // namespace vorla
