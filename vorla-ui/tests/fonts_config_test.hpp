#pragma once
// Pins the fonts a test sees: a private fontconfig configuration listing only the given
// folders, with its own cache, set through FONTCONFIG_FILE before system fonts load.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vorla::testing {

inline void pin_fontconfig(const std::vector<std::string>& font_dirs) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("vorla-fonts-" + std::to_string(::getpid()));
    // The configuration and its cache go when the test program ends.
    struct Removed {
        fs::path folder;
        ~Removed() {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    };
    static const Removed removed{root};
    fs::create_directories(root / "cache");
    fs::path file = root / "fonts.conf";
    std::ofstream out(file);
    out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
        << "<fontconfig>\n";
    for (const auto& dir : font_dirs)
        out << "  <dir>" << dir << "</dir>\n";
    out << "  <cachedir>" << (root / "cache").string() << "</cachedir>\n</fontconfig>\n";
    out.close();
    ::setenv("FONTCONFIG_FILE", file.c_str(), 1);
}

inline const std::string kEmojiFontDir = "/usr/share/fonts/truetype/noto";

}  // namespace vorla::testing
