#pragma once
// Select: the state of a drop-down as the Timer page keeps it: the option texts and the
// chosen index. A small stand-in, with the fields the page reads and writes, until the
// drop-down control exists; the control's own state takes its place then.

#include <cstddef>
#include <string>
#include <vector>

namespace tarvolen {

struct Select {
    std::vector<std::string> options;
    std::size_t chosen = 0;

    friend bool operator==(const Select&, const Select&) = default;
};

}  // namespace tarvolen
