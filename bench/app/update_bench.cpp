// The update check's work on a full-size note (signature, key and note read, signature
// verified, note read strictly) and the digest of a large installer.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <array>
#include <string>

#include <fmt/format.h>

#include "app/update/sha256.hpp"
#include "app/update/update_check.hpp"

namespace tarvolen {
namespace {

// The encoded length counts a terminating zero, which sodium also writes, so the last character is
// dropped. For the 42 key bytes that is 57 characters, then 56.
std::string base64(const unsigned char* bytes, std::size_t size) {
    std::string text(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
    text.pop_back();
    return text;
}

// A release note of exactly 64 KiB, with its key and a prehashed minisign signature made here.
struct SignedNote {
    std::string key;
    std::string note;
    std::string signature;

    // The order matters: the note must have its final bytes before it is hashed, and the second
    // signature covers the first.
    SignedNote() {
        // Must come before any other sodium call. It returns 1 when the library is already
        // initialised, so only a negative result is a failure.
        if (sodium_init() < 0) std::abort();
        std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> public_key{};
        std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret_key{};
        crypto_sign_keypair(public_key.data(), secret_key.data());
        // The same id goes into the key and the signature, as minisign matches the two by it. The
        // key's comment line shows it as hex with the last byte first.
        const std::array<unsigned char, 8> key_id = {1, 2, 3, 4, 5, 6, 7, 8};

        note = fmt::format("{{\"version\":\"0.2.0\",\"file\":\"tarvolen-0.2.0-setup\",\"sha256\":\"{}\","
                           "\"size\":12345678,\"notes\":\"",
                           std::string(64, 'a'));
        // The doubled backslashes leave JSON escapes in the note, so reading it includes decoding
        // them.
        const std::string line = "Faster scrambles, \\u00e9 and a \\\"quoted\\\" word. ";
        while (note.size() + line.size() + 2 < 65'536) note += line;
        // Whole lines of 48 characters are added while there is room, so no escape is cut. The
        // loop leaves 1 to 48 characters for the x padding, never a negative count, and the
        // closing quote and brace take the last 2.
        note += std::string(65'536 - 2 - note.size(), 'x') + "\"}";

        // Two tag bytes, 8 of key id and 32 of public key make 42.
        std::array<unsigned char, 42> key_bytes{'E', 'd'};
        std::copy(key_id.begin(), key_id.end(), key_bytes.begin() + 2);
        std::copy(public_key.begin(), public_key.end(), key_bytes.begin() + 10);
        key = "untrusted comment: minisign public key 0807060504030201\n" +
              base64(key_bytes.data(), key_bytes.size()) + "\n";

        std::array<unsigned char, crypto_generichash_BYTES_MAX> hash{};
        crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(note.data()),
                           note.size(), nullptr, 0);
        // Two tag bytes, 8 of key id and 64 of signature make 74. The capital D marks a signature
        // over the note's 64-byte BLAKE2b hash, not over the note itself.
        std::array<unsigned char, 74> signature_bytes{'E', 'D'};
        std::copy(key_id.begin(), key_id.end(), signature_bytes.begin() + 2);
        crypto_sign_detached(signature_bytes.data() + 10, nullptr, hash.data(), hash.size(), secret_key.data());
        const std::string trusted = "timestamp:1700000000\tfile:latest.json";
        // The global signature covers the 64 bare signature bytes followed by the trusted
        // comment's text, without the tag, the key id or the "trusted comment: " label.
        std::string global(signature_bytes.begin() + 10, signature_bytes.end());
        global += trusted;
        std::array<unsigned char, 64> global_signature{};
        crypto_sign_detached(global_signature.data(), nullptr, reinterpret_cast<const unsigned char*>(global.data()),
                             global.size(), secret_key.data());
        signature = "untrusted comment: signature from minisign secret key\n" +
                    base64(signature_bytes.data(), signature_bytes.size()) + "\ntrusted comment: " + trusted +
                    "\n" + base64(global_signature.data(), global_signature.size()) + "\n";
    }
};

void BM_VerifyAndReadNote64KiB(benchmark::State& state) {
    const SignedNote fixture;
    for (auto _ : state) {
        CheckResult result = check_release_note(fixture.key, fixture.note, fixture.signature, "0.1.0");
        // An error and "nothing newer" are separate outcomes, and both stop the run. The note's
        // 0.2.0 is above the 0.1.0 passed in, so a release is expected.
        if (!result || !result->has_value()) {
            state.SkipWithError(result ? "no newer release" : result.error().c_str());
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 65'536);
}
BENCHMARK(BM_VerifyAndReadNote64KiB)->Unit(benchmark::kMicrosecond);

void BM_Sha256Of100MiB(benchmark::State& state) {
    std::string bytes(100u << 20, '\0');
    // Varied bytes in place of zeros: index 8 gives 1048 >> 3 = 131, cut to one char.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 >> 3);
    for (auto _ : state) benchmark::DoNotOptimize(sha256_hex(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_Sha256Of100MiB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvolen
