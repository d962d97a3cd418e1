#pragma once
// RebuildState: the state of a running keyed rebuild; the Ui holds one only while a rebuild
// runs.

namespace vorla {

struct RebuildState {};

}  // namespace vorla
