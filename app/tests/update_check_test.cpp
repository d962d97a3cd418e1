// The signed note as the update check judges it, with keys and signatures made by minisign.
#include <gtest/gtest.h>
#include <sodium.h>

#include <fmt/format.h>

#include "app/tests/update/minisign_tool.hpp"
#include "app/update/update_check.hpp"

namespace tarvolen {
namespace {

using testing::MinisignKeyPair;

// Made on first use and then shared, so that notes signed in one place verify against the default
// key of `check`.
const MinisignKeyPair& update_keys() {
    static const MinisignKeyPair keys;
    return keys;
}

// The doubled braces are fmt's escape for single ones. Version and file go in without JSON
// escaping, so they must not hold quotes or backslashes. The final newline is part of the text
// that gets signed.
std::string note(std::string_view version, std::string_view file = "tarvolen-setup") {
    return fmt::format("{{\"version\":\"{}\",\"file\":\"{}\",\"sha256\":\"{}\",\"size\":100}}\n",
                       version, file, std::string(64, '0'));
}

// Judges the note as an app at version 0.1.0 would. The result has three outcomes: an error, an
// empty optional when there is nothing newer, or the release.
CheckResult check(std::string_view text, std::string_view signature,
                  std::string_view key = update_keys().public_key()) {
    return check_release_note(key, text, signature, "0.1.0");
}

// The signature file with line `index` (from 0) replaced.
std::string with_line(const std::string& signature, std::size_t index, const std::string& line) {
    // Only lines that end in a newline are kept, and each gets its newline back, so the untouched
    // ones stay the same byte for byte. An index past the last line throws.
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = signature.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(signature.substr(start, end - start));
    }
    lines.at(index) = line;
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// Skips `index` newlines and returns the line without its own. The line must exist: a failed find
// would wrap round to the start of the text.
std::string line_of(const std::string& signature, std::size_t index) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) start = signature.find('\n', start) + 1;
    return signature.substr(start, signature.find('\n', start) - start);
}

// The signature with another algorithm tag, still in valid Base64.
std::string with_tag(const std::string& signature, const char* tag) {
    const std::string line = line_of(signature, 1);
    std::vector<unsigned char> bytes(74);
    std::size_t length = 0;
    sodium_base642bin(bytes.data(), bytes.size(), line.data(), line.size(), nullptr, &length, nullptr,
                      sodium_base64_VARIANT_ORIGINAL);
    bytes[0] = static_cast<unsigned char>(tag[0]);
    bytes[1] = static_cast<unsigned char>(tag[1]);
    // The length counts the closing NUL: 74 bytes make 100 characters, so 101. The resize below
    // drops the NUL, which would otherwise end up inside the line.
    std::string encoded(sodium_base64_ENCODED_LEN(74, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    encoded.resize(encoded.size() - 1);
    return with_line(signature, 1, encoded);
}

TEST(CheckReleaseNote, OffersOnlyANewerVersion) {
    struct Case {
        const char* version;
        bool offered;
    };
    for (const Case& c : {Case{"0.1.0", false}, {"0.1", false}, {"0.0.9", false}, {"00.1.0", false},
                          {"0.1.0.0", true}, {"0.2", true}, {"1.0.0", true}}) {
        const std::string text = note(c.version);
        // Each note is properly signed, so the version alone decides. Not being newer is a success
        // with an empty optional, not an error.
        auto result = check(text, update_keys().sign(text));
        ASSERT_TRUE(result) << c.version << ": " << result.error();
        EXPECT_EQ(result->has_value(), c.offered) << c.version;
        if (c.offered) {
            EXPECT_EQ(**result, (Release{c.version, "tarvolen-setup", std::string(64, '0'), 100}));
        }
    }
}

// The expected order is: signature is text, key readable, signature readable, signature matches,
// note parses, file name, version. Some rows break two steps at once to prove it: the first pairs
// a signature that is not UTF-8 with a broken key, and the changed note that is no JSON must fail
// on its signature, not on parsing.
TEST(CheckReleaseNote, NamesTheFirstStepThatFails) {
    const std::string good = note("0.2.0");
    const std::string signature = update_keys().sign(good);
    const std::string changed_note = note("0.2.1");
    // A second pair whose signature is sound in itself, so only the key differs in the row that
    // uses it.
    const MinisignKeyPair other_keys;
    const std::string bad_key = "untrusted comment: minisign public key 0\nRWQAAAA=\n";
    struct Case {
        const char* what;
        std::string note;
        std::string signature;
        std::string key;
        std::string error;
    };
    const std::string key = update_keys().public_key();
    // The start of each message from the verification step; the rest is the verifier's own reason.
    const std::string mismatch = "the release's signature does not match: ";
    for (const Case& c : {
             Case{"not UTF-8, before the key is read", good, "untrusted comment: \xff\xfe\n", bad_key,
                  "the signature is not text, so not a signature"},
             {"a broken key", good, signature, bad_key,
              "the app's update key is unreadable: Invalid encoding in minisign data"},
             {"no key at all", good, signature, "", "the app's update key is unreadable: Invalid encoding in minisign data"},
             {"bad Base64", good, with_line(signature, 1, "*" + line_of(signature, 1).substr(1)), key,
              "the signature is unreadable: Invalid encoding in minisign data"},
             {"a line missing", good, with_line(signature, 2, line_of(signature, 3)), key,
              "the signature is unreadable: Invalid encoding in minisign data"},
             {"an unknown tag", good, with_tag(signature, "XY"), key,
              mismatch + "This signature algorithm is not supported by this implementation"},
             {"the legacy kind", good, update_keys().sign(good, true), key, mismatch + "Unexpected signature algorithm"},
             {"a changed byte", changed_note, signature, key, mismatch + "The signature verification failed"},
             {"a changed note that is no JSON", "garbage", signature, key, mismatch + "The signature verification failed"},
             {"a changed trusted comment", good, with_line(signature, 2, "trusted comment: timestamp:1"), key,
              mismatch + "The signature verification failed"},
             {"another key", good, other_keys.sign(good), key,
              mismatch + "The signature was created with a different key than the one provided"},
             {"a signed note that is no JSON", "garbage", update_keys().sign("garbage"), key,
              "the signed release note is unreadable: expected a value at line 1 column 1"},
             {"an odd file name", note("0.2.0", "../x"), update_keys().sign(note("0.2.0", "../x")), key,
              "the release names an odd file: \"../x\""},
             {"a bad version", note("1.2.3-beta"), update_keys().sign(note("1.2.3-beta")), key,
              "\"1.2.3-beta\" is not a version like 1.2.3"},
         }) {
        auto result = check(c.note, c.signature, c.key);
        ASSERT_FALSE(result) << c.what;
        // The whole message is compared, so a change of wording in any step fails here as well.
        EXPECT_EQ(result.error(), c.error) << c.what;
    }
}

}  // namespace
}  // namespace tarvolen
