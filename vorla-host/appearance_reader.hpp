#pragma once
// Reads the system appearance from the desktop portal when a window opens and whenever one
// gains the focus. A setting that cannot be read keeps its default.

#include "vorla-app/context.hpp"
#include "vorla-app/system_appearance.hpp"
#include "vorla-host/host_log.hpp"

namespace vorla {

class PortalSettings;

struct SystemLook {
    SystemAppearance appearance;
    SystemDark dark = SystemDark::unknown;
    // False when a setting every desktop has (animations, high contrast) could not be read:
    // the portal did not answer (in time), or answered something else.
    bool complete = true;
};

// Never fails: the animation and high-contrast settings log a line when they cannot be
// read; a missing accent or colour scheme is only absent.
SystemLook read_system_appearance(PortalSettings& portal, const HostLog& log = log_to_stderr);

}  // namespace vorla
