#pragma once
// LayoutError: what a layout pass could report to its caller. The pass as built reports
// none; the type keeps the callers' handling in place.

#include <string>

namespace vorla {

struct LayoutError {
    std::string message;

    std::string format() const { return message; }
};

}  // namespace vorla
