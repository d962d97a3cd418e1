#pragma once
// AtSpiObjects: the accessibility tree as AT-SPI objects on the bus, answered from the mirror.
// The application object is /org/a11y/atspi/accessible/root; its one child is the frame (node
// 0, named by the window title); node n is /org/a11y/atspi/accessible/ followed by n in hex.
// Runs and groups are no objects. Every answer comes from the mirror as it stands: a request
// the tree can carry out (a live target, an offered action) is posted for the UI and answered
// at once, never waiting for the UI. Everything here runs on the bridge's thread.
//
// The mirror's bounds are window coordinates. Extents and points are given in the reader's
// choice of coordinates: the screen's (the window's place added), the window's, or those of
// the node's parent; the frame's extents are the window's client area.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "vorla-ui/base/rect.hpp"
#include "vorla-ui/ui/access/access_tree_mirror.hpp"
#include "vorla-ui/ui/access/tree_update.hpp"

namespace sdbus {
class IConnection;
class MethodCall;
}  // namespace sdbus

namespace vorla::atspi {

struct BusEvent;
class InputText;

inline constexpr std::string_view root_path = "/org/a11y/atspi/accessible/root";
inline constexpr std::string_view null_path = "/org/a11y/atspi/null";
inline constexpr std::string_view cache_path = "/org/a11y/atspi/cache";

std::string node_path(AccessNodeId id);
// The node a path names; none for the application, the cache and anything else.
std::optional<AccessNodeId> path_node(std::string_view path);

struct AppInfo {
    std::string name;   // the application's name
    std::string title;  // the window's title: the frame's name
};

class AtSpiObjects {
  public:
    // Takes the request (moving out of it); what it leaves is wiped after.
    using Post = std::function<void(ActionRequest&)>;
    AtSpiObjects(AppInfo info, Post post);

    AccessTreeMirror& mirror() { return mirror_; }
    const AccessTreeMirror& mirror() const { return mirror_; }
    void set_bus_name(std::string name) { bus_name_ = std::move(name); }
    const std::string& bus_name() const { return bus_name_; }
    // The registry's desktop, the application's parent once embedded.
    void set_desktop(std::string name, std::string path);
    // Where the window's client area lies on the screen, physical pixels.
    void set_window(const Rect& on_screen) { window_ = on_screen; }

    // Answers one method call on a path under /org/a11y/atspi.
    void answer(sdbus::MethodCall& call);
    // Emits one event as its AT-SPI signal.
    void emit(sdbus::IConnection& connection, const BusEvent& event) const;

  private:
    struct Ref;
    Ref ref(AccessNodeId id) const;
    Ref app_ref() const;
    Ref null_ref() const;
    Ref parent_ref(AccessNodeId id) const;
    std::vector<AccessNodeId> children(AccessNodeId id) const;
    std::int32_t index_in_parent(AccessNodeId id) const;
    std::string display_name(AccessNodeId id, const AccessNode& node) const;
    std::vector<std::string> interfaces(const AccessNode& node) const;

    void answer_app(sdbus::MethodCall& call);
    void answer_cache(sdbus::MethodCall& call);
    void answer_node(sdbus::MethodCall& call, AccessNodeId id, const AccessNode& node);
    bool answer_properties(sdbus::MethodCall& call, AccessNodeId id, const AccessNode& node);
    bool answer_accessible(sdbus::MethodCall& call, AccessNodeId id, const AccessNode& node);
    bool answer_component(sdbus::MethodCall& call, AccessNodeId id, const AccessNode& node);
    bool answer_action(sdbus::MethodCall& call, AccessNodeId id, const AccessNode& node);
    bool answer_text(sdbus::MethodCall& call, AccessNodeId id, const AccessNode& node);
    bool answer_editable(sdbus::MethodCall& call, AccessNodeId id, const AccessNode& node);

    // A node's window rectangle (the frame's: the whole window; none: no bounds) in the
    // coordinates a reader names: 0 the screen, 1 the window, 2 the node's parent.
    AccessRect in_coords(AccessNodeId id, std::optional<AccessRect> window_rect, std::uint32_t coords) const;
    std::optional<AccessRect> bounds_of(AccessNodeId id) const;
    // A point a reader gave in `coords` for node `id`, in window coordinates.
    std::array<double, 2> window_point(AccessNodeId id, double x, double y, std::uint32_t coords) const;

    void post(AccessNodeId target, AccessAction action, decltype(ActionRequest::data) data = std::monostate{});
    bool select(AccessNodeId id, std::int32_t start, std::int32_t end);
    std::int32_t offset_at(const InputText& text, double x, double y) const;
    AccessRect character_rect(AccessNodeId id, const InputText& text, std::int32_t offset) const;

    AppInfo info_;
    Post post_;
    AccessTreeMirror mirror_;
    Rect window_;
    std::string bus_name_;
    std::string desktop_name_;
    std::string desktop_path_;
    std::int32_t app_id_ = 0;
};

}  // namespace vorla::atspi
