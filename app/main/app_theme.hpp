#pragma once
// The app's theme: a dark theme derived from the app's own colours, with rounder corners and
// its own small, title and heading text styles.

#include "vorla-ui/theme.hpp"

namespace tarvolen {

vorla::Theme app_theme();

}  // namespace tarvolen
