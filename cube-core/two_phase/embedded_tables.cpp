#include "cube-core/two_phase/embedded_tables.hpp"

#include "cube-core/invariant.hpp"
#include "cube-core/two_phase/table_file.hpp"
#include "cube-core/two_phase/tables.hpp"
// Generated beside the table file: its path and id. Including it also makes this file
// compile again, past any compiler cache, whenever the table file changes.
#include "two_phase_table_file.h"

#if !defined(__ELF__)
#error "the table file is embedded with ELF section directives"
#endif

// The bytes as they are, 64-byte aligned like the parts within.
__asm__(
    "\t.pushsection .rodata.tarvolen_two_phase_table_file,\"a\",@progbits\n"
    "\t.balign 64\n"
    "\t.globl tarvolen_two_phase_table_file\n"
    "\t.hidden tarvolen_two_phase_table_file\n"
    "\t.type tarvolen_two_phase_table_file, @object\n"
    "tarvolen_two_phase_table_file:\n"
    "\t.incbin \"" TARVOLEN_TWO_PHASE_TABLE_FILE "\"\n"
    "\t.size tarvolen_two_phase_table_file, . - tarvolen_two_phase_table_file\n"
    "\t.globl tarvolen_two_phase_table_file_end\n"
    "\t.hidden tarvolen_two_phase_table_file_end\n"
    "tarvolen_two_phase_table_file_end:\n"
    "\t.popsection\n");

extern "C" {
__attribute__((visibility("hidden"))) extern const std::byte tarvolen_two_phase_table_file[];
__attribute__((visibility("hidden"))) extern const std::byte tarvolen_two_phase_table_file_end[];
}

namespace tarvolen::two_phase {

std::span<const std::byte> embedded_table_file() {
    return {tarvolen_two_phase_table_file, tarvolen_two_phase_table_file_end};
}

const Tables& tables() {
    static const Tables loaded = [] {
        const auto file = embedded_table_file();
        ensure(table_file_id(file) == TARVOLEN_TWO_PHASE_TABLE_ID,
               "the embedded two-phase table file is the one this build generated");
        return load_tables(file);
    }();
    return loaded;
}

}  // namespace tarvolen::two_phase
