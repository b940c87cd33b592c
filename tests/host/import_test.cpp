// Model files through our host library's import: what assimp alone would
// refuse or draw wrong (animated models that fail validation, point clouds,
// degenerate faces), textures that cannot be read or are only placeholders,
// and the model's own vertex colours.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/lib/host.h"
#include "host/lib/model_import.h"
#include "tests/host/opened_device.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Passes models through zhost::importModel and checks the scene, the warnings or the error text
// that comes back. Small inputs are written as text into a scratch folder; larger ones come from
// assimp's test models, which must be installed at this path. Three of the tests loop over a table
// of cases, and kindsOf reduces a scene to three totals that a table row can state. The colour
// test alone opens a device, because it prepares the imported scene before it looks at the
// materials.
const fs::path kModels = "/usr/share/assimp/models";

class Import : public ::testing::Test {
 protected:
  fs::path write(const std::string& name, const std::string& text) {
    return scratch_.write(name, text);
  }
  ScratchFolder scratch_{"zadi_import"};
};

// WusonBlitz.b3d with a position key at frame 5 of an animation 1 frame
// long: assimp's validation refuses the animation data.
fs::path animatedWuson(const fs::path& folder) {
  std::ifstream in(kModels / "B3D/WusonBlitz.b3d", std::ios::binary);
  std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Integers are copied with memcpy since an offset in the file need not be aligned for int32_t.
  // They go in the host's byte order, which must be little-endian to match B3D.
  auto put32 = [&b](size_t at, int32_t value) { std::memcpy(&b[at], &value, 4); };
  auto get32 = [&b](size_t at) {
    int32_t value;
    std::memcpy(&value, &b[at], 4);
    return value;
  };
  const std::string anim = "ANIM";
  const size_t at =
      static_cast<size_t>(std::search(b.begin(), b.end(), anim.begin(), anim.end()) - b.begin());
  // When the tag is not found, search gives the end, so at equals b.size() and the path returned
  // is empty, which the calling test turns into a failure. The check also makes sure that the 16
  // bytes from the tag through the frame count exist.
  if (at + 16 > b.size()) return {};
  // KEYS: flags 1 (positions), one key: frame 5 at the origin.
  std::vector<char> keys(28, 0);
  std::memcpy(&keys[0], "KEYS", 4);
  // The size leaves out the chunk's own tag and size fields: 4 bytes of flags, 4 of frame and 12
  // for three position floats make 20, and 28 with those 8. The floats keep the zeros the vector
  // was filled with.
  const int32_t size = 20, flags = 1, frame = 5;
  std::memcpy(&keys[4], &size, 4);
  std::memcpy(&keys[8], &flags, 4);
  std::memcpy(&keys[12], &frame, 4);
  b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), keys.begin(), keys.end());
  // The file's and the node's chunk sizes grow by the new chunk.
  put32(4, get32(4) + 28);
  put32(36, get32(36) + 28);
  // ANIM now starts 28 bytes later, and its frame count follows the tag, the size and the flags,
  // 12 bytes in.
  put32(at + 28 + 12, 1);  // the animation's frame count
  const fs::path path = folder / "animated.b3d";
  std::ofstream(path, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
  return path;
}

struct Kinds {
  size_t polygons = 0, polylines = 0, points = 0;  // triangles; faces
};

// Adds up what a scene holds over all its objects. Polygon faces count as the triangles they split
// into, corners less two, so a square adds 2 whether it is kept whole (4 - 2) or as two triangles
// (1 + 1). Strokes and points count one per face.
Kinds kindsOf(const zhost::Scene& scene) {
  Kinds k;
  for (const zhost::SceneObject& object : scene.objects) {
    const size_t n = object.mesh.faceCount();
    switch (object.mesh.primitive) {
      case zhost::Primitive::Polygons:
        for (size_t f = 0; f < n; ++f)
          k.polygons += object.mesh.faceStart[f + 1] - object.mesh.faceStart[f] - 2;
        break;
      case zhost::Primitive::Polylines:
      case zhost::Primitive::Outlines:
        k.polylines += n;
        break;
      case zhost::Primitive::Points:
        k.points += n;
        break;
    }
  }
  return k;
}

TEST_F(Import, WhatCanBeDrawnIsDrawn) {
  const struct {
    const char* name;
    fs::path path;
    size_t polygons, polylines, points;  // SIZE_MAX: some
  } cases[] = {
      {"animation data that fails validation", animatedWuson(scratch_), SIZE_MAX, 0, 0},
      {"PLY point cloud", kModels / "PLY/points.ply", 0, 0, 4},
      {"OBJ point cloud", kModels / "OBJ/point_cloud.obj", 0, 0, SIZE_MAX},
      {"OFF point cloud", write("cloud.off", "OFF\n# three points\n3 0 0\n0 0 0\n1 0 0\n0 2 1\n"),
       0, 0, 3},
      {"OFF point cloud, counts on the first line",
       write("cloud1.off", "OFF 2 0 0\n0 0 0\n1 1 1\n"), 0, 0, 2},
      {"COFF point cloud",
       write("colours.off", "COFF\n2 0 0\n0 0 0 255 0 0 255\n1 1 0 0 0 255 255\n"), 0, 0, 2},
      {"degenerate faces beside a square",
       write("degenerate.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\nf 1 2 2\nf 3 3 3\n"),
       2, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.path.empty());
    zhost::Scene scene;
    std::string error;
    ASSERT_TRUE(zhost::importModel(c.path.string(), {}, &scene, &error)) << error;
    const Kinds k = kindsOf(scene);
    if (c.polygons == SIZE_MAX) {
      EXPECT_GT(k.polygons, 100u);
    } else {
      EXPECT_EQ(k.polygons, c.polygons);
    }
    // In the degenerate case this catches f 1 2 2, which has two distinct corners and could come
    // back as a line; f 3 3 3 could likewise come back as a point, which the points total catches.
    EXPECT_EQ(k.polylines, c.polylines) << "stray strokes";
    if (c.points == SIZE_MAX) {
      EXPECT_GT(k.points, 0u);
    } else {
      EXPECT_EQ(k.points, c.points);
    }
    EXPECT_TRUE(scene.fitted);
    EXPECT_FALSE(scene.box.empty);
  }
}

TEST_F(Import, BadOffPointCloudsAreRefusedWithTheirFault) {
  // Vertices are numbered from 0 in the messages: with two of three given, the absent one is
  // vertex 2. The comment line ending that text makes the file longer, so that the missing vertex
  // is reported and not a count too large for the file.
  const struct {
    const char* name;
    const char* text;
    const char* says;
  } cases[] = {
      {"short of vertices", "OFF\n3 0 0\n0 0 0\n1 0 0\n# long enough for three vertices\n",
       "OFF vertex 2 of 3 is missing"},
      {"a vertex not a number", "OFF\n2 0 0\n0 0 0\n1 x 0\n", "OFF vertex 1 of 2"},
      {"no counts", "OFF\n", "the OFF header has no counts"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zhost::Scene scene;
    std::string error;
    EXPECT_FALSE(zhost::importModel(write("bad.off", c.text).string(), {}, &scene, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST_F(Import, TexturesThatCannotBeReadAreWarningsAndPlaceholdersFindTheModelsPicture) {
  // The model is copied away from its own folder, where sydney.bmp stands, so that the case
  // decides whether a picture lies beside it.
  fs::copy_file(kModels / "MD2/sydney.md2", scratch_ / "sydney.md2");
  write("square.obj",
        "mtllib square.mtl\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\n"
        "vt 0 1\nusemtl m\nf 1/1 2/2 3/3 4/4\n");
  write("square.mtl", "newmtl m\nKd 1 1 1\nmap_Kd picture.png\n");
  write("not-a-picture.png", "not a picture");
  // The length is given because the literal holds zero bytes; without it the string would end
  // after three characters.
  write("tiff.tif", std::string("II*\0\x08\0\0\0", 8));
  const struct {
    const char* name;
    std::string model;
    std::string textureFile;
    const char* picture;  // copied beside the model first, or null
    bool textured;
    const char* warning;  // null: none
  } cases[] = {
      {"placeholder, no picture beside", "sydney.md2", "", nullptr, false,
       "$texture_dummy.bmp (material"},
      {"placeholder, the model's picture beside", "sydney.md2", "", "MD2/sydney.bmp", true,
       nullptr},
      {"missing", "square.obj", "", nullptr, false, "picture.png (material m) is not beside"},
      {"not a picture", "square.obj", (scratch_ / "not-a-picture.png").string(), nullptr, false,
       "not-a-picture.png: cannot read the image"},
      {"TIFF", "square.obj", (scratch_ / "tiff.tif").string(), nullptr, false,
       "tiff.tif: cannot read the image"},
      {"one picture for every textured surface", "square.obj",
       (kModels / "MD2/sydney.bmp").string(), nullptr, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.picture) fs::copy_file(kModels / c.picture, scratch_ / fs::path(c.picture).filename());
    zhost::ImportOptions options;
    options.textureFile = c.textureFile;
    zhost::Scene scene;
    std::string error;
    ASSERT_TRUE(zhost::importModel((scratch_ / c.model).string(), options, &scene, &error))
        << error;
    bool textured = false;
    for (const zhost::Material& m : scene.materials) textured = textured || m.texture;
    EXPECT_EQ(textured, c.textured);
    if (c.warning) {
      ASSERT_EQ(scene.warnings.size(), 1u);
      EXPECT_NE(scene.warnings[0].find(c.warning), std::string::npos) << scene.warnings[0];
      EXPECT_NE(scene.warnings[0].find("drawn untextured"), std::string::npos);
    } else {
      // The streamed text is evaluated only when the check fails, and then warnings has an element
      // 0.
      EXPECT_TRUE(scene.warnings.empty()) << scene.warnings[0];
    }
    // Taken away again so that a later case does not find it; copy_file would also fail on a file
    // that already exists.
    if (c.picture) fs::remove(scratch_ / fs::path(c.picture).filename());
  }
}

TEST_F(Import, VertexColoursGiveEachFaceItsOwnColour) {
  // Two triangles side by side: one with red corners, one with blue.
  const fs::path path = write("colours.ply",
                              "ply\nformat ascii 1.0\nelement vertex 6\nproperty float x\n"
                              "property float y\nproperty float z\nproperty uchar red\n"
                              "property uchar green\nproperty uchar blue\nelement face 2\n"
                              "property list uchar int vertex_indices\nend_header\n"
                              "0 0 0 255 0 0\n1 0 0 255 0 0\n0 1 0 255 0 0\n"
                              "2 0 0 0 0 255\n3 0 0 0 0 255\n2 1 0 0 0 255\n"
                              "3 0 1 2\n3 3 4 5\n");
  zhost::Device device;
  ASSERT_TRUE(openOnFreshMachine(&device));
  std::string error;
  zhost::Scene scene;
  ASSERT_TRUE(zhost::importModel(path.string(), {}, &scene, &error)) << error;
  ASSERT_TRUE(sceneIsPrepared(device, scene));
  ASSERT_EQ(scene.objects.size(), 1u);
  const zhost::Mesh& mesh = scene.objects[0].mesh;
  ASSERT_EQ(mesh.faceCount(), 2u);
  // The mesh is expected to keep the file's face order, so face 0 is the red triangle and face 1
  // the blue one. The two share no vertex, so neither has corners of mixed colour.
  const zhost::Material& first = scene.materials[mesh.faceMaterial[0]];
  const zhost::Material& second = scene.materials[mesh.faceMaterial[1]];
  EXPECT_GT(first.colour.r, 0.9f);
  EXPECT_LT(first.colour.b, 0.1f);
  EXPECT_GT(second.colour.b, 0.9f);
  EXPECT_LT(second.colour.r, 0.1f);
  // The mask clears the low five bits, leaving the start of a block of 32 values. 0x45 and 0x59
  // would both give 0x40 and fail; 0x59 and 0x60 give 0x40 and 0x60 and pass.
  EXPECT_NE(first.record.colour & 0xFFE0, second.record.colour & 0xFFE0) << "two shade ramps";
}

}  // namespace
