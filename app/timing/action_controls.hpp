#pragma once
// The small controls of the session and solve actions: rows of controls centred across, and
// (from the view kit) icon-only buttons holding one icon with their tooltip.

#include "app/kit/view_kit.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/widget_id.hpp"

namespace tarvolen {

// A row with gaps `gap` both ways, its children centred across.
vorla::Style control_row(float gap);

}  // namespace tarvolen
