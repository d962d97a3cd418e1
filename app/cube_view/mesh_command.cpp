/*
 * Copies a cube mesh into a draw command, regrouping each vertex as colour, then position; vertex
 * order is kept, so indices stay valid.
 */
#include "app/cube_view/mesh_command.hpp"

#include "app/cube_view/cube_frame.hpp"

namespace tarvolen {

vorla::DrawCommand::Mesh mesh_command(const CubeMesh& mesh) {
    vorla::DrawCommand::Mesh command;
    command.vertices.reserve(mesh.vertices.size());
    for (const MeshVertex& v : mesh.vertices)
        command.vertices.push_back({{v.r, v.g, v.b, v.a}, v.x, v.y});
    command.indices = mesh.indices;
    return command;
}

}  // namespace tarvolen
