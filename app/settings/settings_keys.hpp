#pragma once
// The keys of settings.json's records, in the order in which the fields are declared and
// written and in which the array form of a record lists them; with the fields they name.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "app/settings/settings.hpp"

namespace tarvolen::settings_keys {

inline constexpr std::array<std::string_view, 3> settings = {"trainer", "cube",
                                                             "birthday_solve_year"};

inline constexpr std::array<std::string_view, 13> cube = {
    "roundness",    "space",      "corner_outer", "corner_side", "corner_inner",
    "edge_outer",   "edge_inner", "edge_curve",   "center_size", "center_corners",
    "center_curve", "logo",       "colors"};
inline constexpr std::size_t shape_count = 11;  // the first keys of `cube`
inline constexpr std::size_t cube_logo = 11;
inline constexpr std::size_t cube_colors = 12;
inline constexpr std::array<float CubeSettings::*, shape_count> shape_fields = {
    &CubeSettings::roundness,      &CubeSettings::space,        &CubeSettings::corner_outer,
    &CubeSettings::corner_side,    &CubeSettings::corner_inner, &CubeSettings::edge_outer,
    &CubeSettings::edge_inner,     &CubeSettings::edge_curve,   &CubeSettings::center_size,
    &CubeSettings::center_corners, &CubeSettings::center_curve};

inline constexpr std::array<std::string_view, 8> colors = {
    "u", "r", "f", "d", "l", "b", "gap", "logo"};
inline constexpr std::array<std::string ColorSettings::*, 8> color_fields = {
    &ColorSettings::u, &ColorSettings::r, &ColorSettings::f,   &ColorSettings::d,
    &ColorSettings::l, &ColorSettings::b, &ColorSettings::gap, &ColorSettings::logo};

inline constexpr std::array<std::string_view, 6> trainer = {
    "set", "cross", "focus_slow", "keyboard_cube", "recognize", "free_inspection"};
inline constexpr std::size_t trainer_switches_from = 2;  // the keys after `set` and `cross`
inline constexpr std::array<bool TrainerSettings::*, 4> trainer_switches = {
    &TrainerSettings::focus_slow, &TrainerSettings::keyboard_cube, &TrainerSettings::recognize,
    &TrainerSettings::free_inspection};

}  // namespace tarvolen::settings_keys
