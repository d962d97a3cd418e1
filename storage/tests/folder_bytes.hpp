#pragma once
// The bytes of every file in a folder, by name: what a test compares to show that a step
// changed no file, and made or removed none.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace tarvolen::testing {

inline std::map<std::string, std::string> folder_bytes(const std::filesystem::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        out[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    return out;
}

}  // namespace tarvolen::testing
