// Feeds arbitrary bytes to the readers of the update check: the strict JSON reader (as the
// release note and as any value), the minisign signature reader and the version reader.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/json_reader.hpp"
#include "app/update/minisign.hpp"
#include "app/update/release.hpp"
#include "app/update/version.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvolen;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    auto release = read_release(text);
    if (!release) {
        // A fault is placed inside the text or just past its end.
        const JsonError& error = release.error();
        if (error.line == 0 || error.column == 0 || error.line > size + 1 || error.column > size + 1) {
            __builtin_trap();
        }
    }
    JsonReader reader(text);
    if (reader.skip_value()) (void)reader.finish();

    (void)MinisignSignature::decode(text);
    (void)MinisignPublicKey::decode(text);
    (void)parse_version(text);
    return 0;
}
