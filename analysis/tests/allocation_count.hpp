#pragma once
// Heap allocations made so far by the test executable, which replaces operator new.

namespace tarvolen::testing {
long allocation_count();
}

using tarvolen::testing::allocation_count;
