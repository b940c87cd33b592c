// Fuzzes our host library's model loading with arbitrary files: a model in
// one of the formats assimp reads (by the extension the first byte picks),
// or a picture for stb_image. Loading may refuse a file, with a message;
// what it accepts must keep the Mesh's promises, which drawing relies on:
// every index names a position, the faces partition the indices, every
// material exists, per-position arrays are empty or one per position, and
// a picture holds width x height pixels.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <unistd.h>

#include "host/lib/image_file.h"
#include "host/lib/model_import.h"
#include "host/lib/scene.h"

namespace {

const char* const kExtensions[] = {".obj", ".ply", ".stl", ".off", ".3ds", ".gltf", ".glb",
                                   ".dae", ".x",   ".ase", ".md2", ".ac",  ".smd"};
constexpr int kExtensionCount = sizeof kExtensions / sizeof kExtensions[0];

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "model fuzzer: %s\n", what.c_str());
  std::abort();
}

// A folder of this process's own for the files it writes.
const std::string& scratchFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/zadi-model-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) fail("no scratch folder");
    return std::string(pattern);
  }();
  return folder;
}

template <typename T>
bool perPosition(const std::vector<T>& values, size_t positions) {
  return values.empty() || values.size() == positions;
}

void checkMesh(const zhost::Mesh& mesh, size_t materials, const std::string& name) {
  const size_t positions = mesh.positions.size();
  for (uint32_t index : mesh.indices) {
    if (index >= positions) fail(name + ": an index past the positions");
  }
  if (mesh.faceStart.empty() || mesh.faceStart.front() != 0 ||
      mesh.faceStart.back() != mesh.indices.size() ||
      mesh.faceStart.size() != mesh.faceMaterial.size() + 1) {
    fail(name + ": faces do not partition the indices");
  }
  for (size_t k = 1; k < mesh.faceStart.size(); ++k) {
    if (mesh.faceStart[k] < mesh.faceStart[k - 1]) fail(name + ": faces out of order");
  }
  for (uint32_t material : mesh.faceMaterial) {
    if (material >= materials) fail(name + ": a face names a material that is not there");
  }
  if (!perPosition(mesh.normals, positions) || !perPosition(mesh.u, positions) ||
      !perPosition(mesh.v, positions) || !perPosition(mesh.levels, positions)) {
    fail(name + ": a per-position array of the wrong length");
  }
}

void loadPicture(const uint8_t* data, size_t size) {
  zhost::RgbImage image;
  std::string error;
  if (!zhost::loadImageMemory(data, size, "fuzzed picture", &image, &error)) return;
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != size_t(3) * size_t(image.width) * size_t(image.height)) {
    fail("a picture whose pixels do not match its size");
  }
}

void loadModel(const char* extension, const uint8_t* data, size_t size) {
  const std::string path = scratchFolder() + "/model" + extension;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  zhost::Scene scene;
  std::string error;
  const bool loaded = zhost::importModel(path, {}, &scene, &error);
  std::remove(path.c_str());
  if (!loaded) {
    if (error.empty()) fail("a refused model without a message");
    return;
  }
  for (const zhost::SceneObject& object : scene.objects) {
    checkMesh(object.mesh, scene.materials.size(), object.name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t kind = data[0] % (kExtensionCount + 1);
  if (kind == kExtensionCount) {
    loadPicture(data + 1, size - 1);
  } else {
    loadModel(kExtensions[kind], data + 1, size - 1);
  }
  return 0;
}
