/*
 * Finds equal vertices with an open-addressed hash table and rewrites the mesh from the result.
 * firstOfEach is the shared core: weldPositions runs it on positions alone, joinVertices on the
 * other attributes too. joinVertices compacts, renumbers the corners and only then welds, because
 * its test for collapsed faces looks samePosition up by the new indices. smoothNormals uses the
 * weld already there when its size fits the mesh.
 */
#include "host/lib/mesh_join.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace zhost {

namespace {

constexpr uint32_t kEmpty = UINT32_MAX;

// Comparing bits lets a NaN equal itself, so it is found again in the table; 0.0 and -0.0 count as
// different.
uint32_t bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

uint32_t mix(uint32_t h, uint32_t value) {
  h ^= value + 0x9E3779B9u + (h << 6) + (h >> 2);
  return h;
}

// The last steps of MurmurHash3: every input bit reaches every output bit,
// so that neighbouring values spread over the table.
uint32_t finish(uint32_t h) {
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

uint32_t positionHash(const Vec3& p) { return mix(mix(mix(0, bits(p.x)), bits(p.y)), bits(p.z)); }

bool samePosition(const Vec3& a, const Vec3& b) {
  return bits(a.x) == bits(b.x) && bits(a.y) == bits(b.y) && bits(a.z) == bits(b.z);
}

// A power of two at least twice `n`, so that probes stay short.
size_t tableSize(size_t n) {
  // The floor holds for an empty mesh too; 9 vertices need 18 slots and get 32.
  size_t size = 16;
  while (size < 2 * n) size *= 2;
  return size;
}

// For each vertex, the first vertex that `same` holds equal to it, found
// through `hash`.
template <typename Hash, typename Same>
std::vector<uint32_t> firstOfEach(size_t n, Hash hash, Same same) {
  const size_t mask = tableSize(n) - 1;
  std::vector<uint32_t> table(mask + 1, kEmpty);
  std::vector<uint32_t> first(n);
  for (size_t i = 0; i < n; ++i) {
    // Linear probing that wraps through the mask. The table is at most half full, so an empty slot
    // ends the search.
    size_t at = finish(hash(i)) & mask;
    while (table[at] != kEmpty && !same(table[at], i)) at = (at + 1) & mask;
    // Vertices arrive in rising order, so a slot holds the lowest index of its kind: if 5 and 9
    // are equal, first[9] is 5 and first[5] is 5.
    if (table[at] == kEmpty) table[at] = static_cast<uint32_t>(i);
    first[i] = table[at];
  }
  return first;
}

template <typename T>
void keep(std::vector<T>& values, const std::vector<uint32_t>& kept) {
  // An absent attribute stays absent; one that is present must reach the highest kept index.
  if (values.empty()) return;
  std::vector<T> out;
  out.reserve(kept.size());
  for (uint32_t i : kept) out.push_back(values[i]);
  values.swap(out);
}

}  // namespace

void weldPositions(Mesh& mesh) {
  const std::vector<Vec3>& p = mesh.positions;
  mesh.samePosition = firstOfEach(
      p.size(), [&p](size_t i) { return positionHash(p[i]); },
      [&p](uint32_t a, size_t b) { return samePosition(p[a], p[b]); });
}

void joinVertices(Mesh& mesh) {
  const size_t n = mesh.positions.size();
  // An attribute takes part in the comparison only when it has one entry per position.
  const bool normals = mesh.normals.size() == n;
  const bool uv = mesh.u.size() == n && mesh.v.size() == n;
  const bool colours = mesh.colours.size() == n;
  const bool levels = mesh.levels.size() == n;
  // Levels are compared below but not hashed. Equal vertices still hash alike, which is all the
  // table needs; those that differ in level alone probe on to another slot.
  auto hash = [&](size_t i) {
    uint32_t h = positionHash(mesh.positions[i]);
    if (normals) h = mix(h, positionHash(mesh.normals[i]));
    if (uv) h = mix(mix(h, bits(mesh.u[i])), bits(mesh.v[i]));
    if (colours) h = mix(h, positionHash(mesh.colours[i]));
    return h;
  };
  auto same = [&](uint32_t a, size_t b) {
    return samePosition(mesh.positions[a], mesh.positions[b]) &&
           (!normals || samePosition(mesh.normals[a], mesh.normals[b])) &&
           (!uv || (bits(mesh.u[a]) == bits(mesh.u[b]) && bits(mesh.v[a]) == bits(mesh.v[b]))) &&
           (!colours || samePosition(mesh.colours[a], mesh.colours[b])) &&
           (!levels || bits(mesh.levels[a]) == bits(mesh.levels[b]));
  };
  const std::vector<uint32_t> first = firstOfEach(n, hash, same);
  // New indices in the order vertices first appear.
  std::vector<uint32_t> index(n, kEmpty), kept;
  for (size_t i = 0; i < n; ++i) {
    if (first[i] == i) {
      index[i] = static_cast<uint32_t>(kept.size());
      kept.push_back(static_cast<uint32_t>(i));
    }
  }
  keep(mesh.positions, kept);
  keep(mesh.normals, kept);
  keep(mesh.u, kept);
  keep(mesh.v, kept);
  keep(mesh.colours, kept);
  keep(mesh.levels, kept);
  // The step through first is needed because dropped vertices have no new index: with first {0, 0,
  // 2}, index is {0, kEmpty, 1}, so corner 1 becomes 0 and corner 2 becomes 1.
  for (uint32_t& i : mesh.indices) i = index[first[i]];
  weldPositions(mesh);
  // The three-corner minimum below would drop points and two-corner lines.
  if (mesh.primitive != Primitive::Polygons) return;
  // Polygons with two corners at one position go.
  std::vector<uint32_t> indices, starts = {0}, materials;
  indices.reserve(mesh.indices.size());
  for (size_t f = 0; f < mesh.faceCount(); ++f) {
    const uint32_t a = mesh.faceStart[f], b = mesh.faceStart[f + 1];
    bool collapsed = b - a < 3;
    // Welded indices are compared, so corners split by a normal or texture coordinate still count
    // as one position. The work grows with the square of the corner count.
    for (uint32_t i = a; i < b && !collapsed; ++i) {
      for (uint32_t j = i + 1; j < b && !collapsed; ++j)
        collapsed = mesh.samePosition[mesh.indices[i]] == mesh.samePosition[mesh.indices[j]];
    }
    if (collapsed) continue;
    indices.insert(indices.end(), mesh.indices.begin() + a, mesh.indices.begin() + b);
    starts.push_back(static_cast<uint32_t>(indices.size()));
    materials.push_back(mesh.faceMaterial[f]);
  }
  mesh.indices.swap(indices);
  mesh.faceStart.swap(starts);
  mesh.faceMaterial.swap(materials);
}

void smoothNormals(Mesh& mesh) {
  const size_t n = mesh.positions.size();
  // Only the count is checked: after positions are moved in place, weldPositions must run again
  // first.
  if (mesh.samePosition.size() != n) weldPositions(mesh);
  std::vector<Vec3> sum(n);
  for (size_t f = 0; f < mesh.faceCount(); ++f) {
    const uint32_t a = mesh.faceStart[f], b = mesh.faceStart[f + 1];
    if (b - a < 3) continue;
    // Newell's normal, turned to the side the face is seen from (our
    // world has z away from the viewer); its length is twice the area.
    Vec3 normal;
    // The last corner pairs with the first. For (0,0,0), (1,0,0), (0,1,0) the sum is (0,0,1), and
    // subtracting it below gives (0,0,-1), toward the viewer.
    for (uint32_t i = a; i < b; ++i) {
      const Vec3& p = mesh.positions[mesh.indices[i]];
      const Vec3& q = mesh.positions[mesh.indices[i + 1 < b ? i + 1 : a]];
      normal = normal + Vec3{(p.y - q.y) * (p.z + q.z), (p.z - q.z) * (p.x + q.x),
                             (p.x - q.x) * (p.y + q.y)};
    }
    for (uint32_t i = a; i < b; ++i) {
      const uint32_t at = mesh.samePosition[mesh.indices[i]];
      sum[at] = sum[at] - normal;
    }
  }
  mesh.normals.resize(n);
  // Vertices split by texture coordinates get the same normal, so no seam shows in the shading.
  // Where no face adds anything the sum is zero, and normalise leaves it zero.
  for (size_t i = 0; i < n; ++i) mesh.normals[i] = normalise(sum[mesh.samePosition[i]]);
}

}  // namespace zhost
