#pragma once
// What the cube view's paint makes of one frame: one coloured triangle mesh in the painter's
// pixels, drawn in painter's order (no depth buffer: later triangles cover earlier ones),
// the 26 cubie records in the order drawn, and whether another frame is wanted. The buffers
// are kept from frame to frame.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/cube_view/quaternion.hpp"
#include "app/scene/facelet_faces.hpp"
#include "cube-core/cubie_cube.hpp"
#include "vorla-ui/base/rect.hpp"

namespace tarvolen {

// sRGB with straight alpha, then the position in pixels.
struct MeshVertex {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
};

struct CubeMesh {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
};

struct CubieRecord {
    float depth = 0.0f;       // view-space z of the centre: larger is nearer
    std::uint8_t group = 0;   // 0 drawn first: the part of a turn away from the camera
    Quat orientation;
    Vec3 position;            // each coordinate -1, 0 or 1
};

// How many pieces of each kind reached the mesh.
struct DrawnCounts {
    std::uint32_t seam_plates = 0;
    std::uint32_t caps = 0;
    std::uint32_t rim_patches = 0;
    std::uint32_t walls = 0;
    std::uint32_t tops = 0;
    std::uint32_t logo_quads = 0;
};

// What a still frame's mesh was made from: a frame of the same is the same mesh.
struct StillFrameSource {
    std::uint64_t scene = 0;  // the view's scene, by its version
    vorla::Rect rect;
    CubieCube shown = CubieCube::solved();
    std::uint8_t logo_turns = 0;
    Quat orientation;

    bool operator==(const StillFrameSource&) const = default;
};

struct CubeFrame {
    CubeMesh mesh;
    // Set while the mesh shows a still cube (no turn under way), which the next still frame
    // of the same source keeps rather than making it again.
    std::optional<StillFrameSource> made_from;
    std::array<CubieRecord, 26> cubies;
    DrawnCounts drawn;
    bool redraw = false;

    // The sticker places of the last state drawn, made again only when the state changes.
    FaceletPlaces places;
    std::optional<CubieCube> places_of;
    // Placed points of the sticker being drawn.
    std::vector<Vec3> points;
    std::vector<Vec3> normals;
};

}  // namespace tarvolen
