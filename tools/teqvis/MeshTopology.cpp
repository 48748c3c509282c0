// Index lists for the primitives that geometry programs take, made from a
// mesh's triangles.
#include "MeshTopology.h"

#include <array>
#include <map>
#include <utility>

namespace {

// For each vertex, the first vertex at the same position.
std::vector<unsigned int> weldedIds(const Mesh& mesh)
{
    std::map<std::array<float, 3>, unsigned int> first;
    std::vector<unsigned int> ids(mesh.vertexCount());
    for (unsigned int v = 0; v < ids.size(); ++v) {
        std::array<float, 3> p = {mesh.positions[3 * v], mesh.positions[3 * v + 1], mesh.positions[3 * v + 2]};
        ids[v] = first.emplace(p, v).first->second;
    }
    return ids;
}

}  // namespace

std::vector<unsigned int> triangleAdjacencyIndices(const Mesh& mesh)
{
    std::vector<unsigned int> ids = weldedIds(mesh);
    // Directed edge (welded from, welded to) -> the third vertex of its triangle.
    std::map<std::pair<unsigned int, unsigned int>, unsigned int> opposite;
    const std::vector<unsigned int>& t = mesh.indices;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3)
        for (int k = 0; k < 3; ++k)
            opposite[{ids[t[i + k]], ids[t[i + (k + 1) % 3]]}] = t[i + (k + 2) % 3];
    std::vector<unsigned int> result;
    result.reserve(2 * t.size());
    for (std::size_t i = 0; i + 2 < t.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            unsigned int from = t[i + k], to = t[i + (k + 1) % 3];
            // The neighbour runs the shared edge the other way.
            auto neighbour = opposite.find({ids[to], ids[from]});
            result.push_back(from);
            result.push_back(neighbour != opposite.end() ? neighbour->second : t[i + (k + 2) % 3]);
        }
    return result;
}

std::vector<unsigned int> edgeIndices(const Mesh& mesh)
{
    std::vector<unsigned int> result;
    const std::vector<unsigned int>& t = mesh.indices;
    result.reserve(2 * t.size());
    for (std::size_t i = 0; i + 2 < t.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            result.push_back(t[i + k]);
            result.push_back(t[i + (k + 1) % 3]);
        }
    return result;
}

std::vector<unsigned int> lineAdjacencyIndices(const Mesh& mesh)
{
    std::vector<unsigned int> result;
    const std::vector<unsigned int>& t = mesh.indices;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) result.insert(result.end(), {t[i], t[i + 1], t[i + 2], t[i]});
    return result;
}
