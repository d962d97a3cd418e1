#pragma once
// PropertyGrid: the editor of a short list of named, typed settings, one row per property
// with its label and an editor for its kind, grouped under collapsible category headers.
// This is the header callers include; the grid is spread by concern over
//   property_grid_model.hpp   the key's requirements, Property and PropertyChange
//   property_grid_state.hpp   the grid's state and the upkeep of its properties
//   property_grid_build.hpp   its build into the Ui
//   property_grid_events.hpp  the turn's events turned into changes
//   property_grid_rows.hpp    the key-free row builders and editor rules they run
//   property_grid_view.hpp    the widgets of the last build

#include "vorla-ui/widgets/property_grid_build.hpp"
#include "vorla-ui/widgets/property_grid_events.hpp"
#include "vorla-ui/widgets/property_grid_model.hpp"
#include "vorla-ui/widgets/property_grid_state.hpp"
