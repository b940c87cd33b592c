// Our OBJ reader: the forms of corners, indices and materials it reads,
// what it leaves to assimp, and agreement with assimp on the OBJ files of
// Debian's assimp-testmodels.
#include <gtest/gtest.h>

#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/lib/obj_reader.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Checks zhost::readObj in three ways: what it stores for small texts, which texts it turns down
// by returning false, and how its result compares with assimp's on whole models. The small OBJ and
// MTL texts go through write into a scratch folder, since the reader takes a path, and an MTL file
// has to be there before the OBJ file that names it is read. The faces helper totals the faces of
// a model over its groups.
class ObjReader : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& text) {
    return scratch_.write(name, text).string();
  }
  ScratchFolder scratch_{"zadi_obj"};
};

// faceStart holds one entry more than the group has faces, so {0, 4, 7} means two faces. A group
// must have at least the first entry, or size() - 1 would wrap around.
size_t faces(const zhost::ObjModel& m) {
  size_t n = 0;
  for (const auto& g : m.groups) n += g.faceStart.size() - 1;
  return n;
}

TEST_F(ObjReader, ReadsCornersIndicesAndMaterials) {
  write("m.mtl",
        "newmtl red\nKd 1 0 0\nd 0.5\nmap_Kd -s 2 2 1 -o 0 0 0 red.png\n"
        "newmtl glass\nKd 0 0 1\nTr 0.25\n");
  const std::string path = write(
      "corners.obj",
      "mtllib m.mtl\n# a comment\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\n"
      "vn 0 0 1\n"
      "f 1 2 3\n"                            // positions only: the default material
      "usemtl red\nf 1/1 2/2 3/3 4/1\n"      // a quad with texture coordinates
      "usemtl glass\nf -4/-3 -3/-2 -2/-1\n"  // relative indices
      "usemtl nothing-such\nf 1 3 4\n");     // an unknown material: the default
  zhost::ObjModel m;
  ASSERT_TRUE(zhost::readObj(path, &m));
  EXPECT_EQ(m.positions.size(), 4u);
  // uv is a flat run of floats, two for each vt line, so 3 lines give 6; positions and normals
  // hold one element per line.
  EXPECT_EQ(m.uv.size(), 6u);
  EXPECT_EQ(m.normals.size(), 1u);
  ASSERT_EQ(m.materials.size(), 3u);
  EXPECT_EQ(m.materials[1].name, "red");
  EXPECT_FLOAT_EQ(m.materials[1].diffuse.x, 1.0f);
  EXPECT_FLOAT_EQ(m.materials[1].opacity, 0.5f);
  EXPECT_EQ(m.materials[1].texture, "red.png");
  // Tr is transparency, so the opacity is 1 - 0.25; d gives the opacity itself.
  EXPECT_FLOAT_EQ(m.materials[2].opacity, 0.75f);
  EXPECT_TRUE(m.materials[2].texture.empty());
  ASSERT_EQ(m.groups.size(), 3u);
  // Groups go by material, not by usemtl line: the first and the last face lie apart in the file
  // but share group 0.
  EXPECT_EQ(m.groups[0].faceStart.size(), 3u) << "two faces in the default material";
  EXPECT_EQ(m.groups[1].corners.size(), 4u);
  EXPECT_EQ(m.groups[1].corners[3].uv, 0u);
  ASSERT_EQ(m.groups[2].corners.size(), 3u);
  // Indices are stored from 0. With four positions read, -4 means 4 - 4 = 0, and with three
  // texture coordinates -1 means 3 - 1 = 2.
  EXPECT_EQ(m.groups[2].corners[0].position, 0u);
  EXPECT_EQ(m.groups[2].corners[2].uv, 2u);
  EXPECT_EQ(m.groups[0].corners[0].normal, zhost::kNoObjIndex);
}

TEST_F(ObjReader, VertexColoursAndNumberForms) {
  const std::string path = write("c.obj",
                                 "v 1e0 -2.5E-1 +3 1 0 0\nv .5 4. 0 0 1 0\nv -0 0 1.25e+1 0 0 1\n"
                                 "f 1 2 3\n");
  zhost::ObjModel m;
  ASSERT_TRUE(zhost::readObj(path, &m));
  ASSERT_EQ(m.colours.size(), 3u);
  EXPECT_FLOAT_EQ(m.positions[0].x, 1.0f);
  EXPECT_FLOAT_EQ(m.positions[0].y, -0.25f);
  EXPECT_FLOAT_EQ(m.positions[0].z, 3.0f);
  EXPECT_FLOAT_EQ(m.positions[1].x, 0.5f);
  EXPECT_FLOAT_EQ(m.positions[1].y, 4.0f);
  EXPECT_FLOAT_EQ(m.positions[2].z, 12.5f);
  EXPECT_FLOAT_EQ(m.colours[1].y, 1.0f);
}

TEST_F(ObjReader, LeavesWhatItDoesNotReadToAssimp) {
  // Five vertices and a normal, so that a bad line fails for the reason its case names: the five
  // corners all exist and 1//1 has a normal to point at, while 9 is past the end.
  const std::string square = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 2 0\nvn 0 0 1\n";
  const struct {
    const char* name;
    std::string file, text;
  } cases[] = {
      {"a line", "l.obj", square + "l 1 2\n"},
      {"points", "p.obj", square + "p 1 2\n"},
      {"five corners", "five.obj", square + "f 1 2 3 4 5\n"},
      {"two corners", "two.obj", square + "f 1 2\n"},
      {"an index past the end", "past.obj", square + "f 1 2 9\n"},
      {"index 0", "zero.obj", square + "f 0 1 2\n"},
      {"normals on some corners only", "mixed.obj", square + "f 1//1 2//1 3\n"},
      {"a continued line", "cont.obj", square + "f 1 2 \\\n 3\n"},
      {"a position that is not a number", "nan.obj", "v 0 x 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
      {"no faces", "none.obj", square},
      {"not an OBJ file", "square.txt", square + "f 1 2 3\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zhost::ObjModel m;
    EXPECT_FALSE(zhost::readObj(write(c.file, c.text), &m));
  }
}

TEST_F(ObjReader, AgreesWithAssimpOnDebiansModels) {
  const fs::path models = "/usr/share/assimp/models/OBJ";
  const char* files[] = {"spider.obj",
                         "WusonOBJ.obj",
                         "box.obj",
                         "cube_usemtl.obj",
                         "cube_with_vertexcolors.obj",
                         "multiple_spaces.obj"};
  for (const char* file : files) {
    SCOPED_TRACE(file);
    const std::string path = (models / file).string();
    zhost::ObjModel m;
    ASSERT_TRUE(zhost::readObj(path, &m));
    Assimp::Importer importer;
    // Triangulated so that its face count can be set against ours, where a face of n corners
    // counts as n - 2. The importer owns the scene, which must not be used after the importer is
    // gone.
    const aiScene* scene = importer.ReadFile(path, aiProcess_Triangulate);
    ASSERT_NE(scene, nullptr);
    size_t triangles = 0;
    for (unsigned k = 0; k < scene->mNumMeshes; ++k) triangles += scene->mMeshes[k]->mNumFaces;
    size_t ours = 0;
    float low = 1e30f, high = -1e30f;
    for (const auto& g : m.groups) {
      for (size_t f = 0; f + 1 < g.faceStart.size(); ++f)
        ours += g.faceStart[f + 1] - g.faceStart[f] - 2;
      for (const zhost::ObjCorner& c : g.corners) {
        // assimp may repeat or reorder vertices, so the two models are compared by their smallest
        // and largest x + y, which depend on neither. On our side only positions that a corner
        // names take part.
        low = std::min(low, m.positions[c.position].x + m.positions[c.position].y);
        high = std::max(high, m.positions[c.position].x + m.positions[c.position].y);
      }
    }
    EXPECT_EQ(ours, triangles);
    float alow = 1e30f, ahigh = -1e30f;
    for (unsigned k = 0; k < scene->mNumMeshes; ++k) {
      for (unsigned i = 0; i < scene->mMeshes[k]->mNumVertices; ++i) {
        const aiVector3D& p = scene->mMeshes[k]->mVertices[i];
        alow = std::min(alow, p.x + p.y);
        ahigh = std::max(ahigh, p.x + p.y);
      }
    }
    EXPECT_NEAR(low, alow, 1e-4f);
    EXPECT_NEAR(high, ahigh, 1e-4f);
    EXPECT_GT(faces(m), 0u);
  }
}

}  // namespace
