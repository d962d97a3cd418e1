#pragma once
// AccessState: the Ui's accessibility state (built nodes, names, properties and id maps),
// created empty with the Ui and filled by the accessibility tree.

namespace vorla {

struct AccessState {};

}  // namespace vorla
