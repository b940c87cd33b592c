// Our OFF reader: the header kinds and what their vertices and faces hold,
// agreement with assimp on the valid OFF files of Debian's
// assimp-testmodels, and malformed files refused with one message (never
// reaching assimp, which crashes on some).
#include <gtest/gtest.h>

#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#include <filesystem>
#include <string>

#include "host/lib/model_import.h"
#include "host/lib/off_reader.h"
#include "host/lib/scene.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Checks zhost::readOff in two ways: directly, on the vertices, faces, normals and colours it
// stores, and through zhost::importModel, on the scene made from them or the error that refuses a
// bad file. The good header kinds are short texts written to a scratch folder; three of assimp's
// models are compared corner by corner with assimp's own reading. The malformed files go through
// the import, so the test sees the message a caller would get, with the path in front.
const fs::path kModels = "/usr/share/assimp/models/OFF";

class OffReader : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& text) {
    return scratch_.write(name, text).string();
  }
  ScratchFolder scratch_{"zadi_off"};
};

TEST_F(OffReader, ReadsEachHeaderKind) {
  const struct {
    const char* name;
    const char* text;
    size_t vertices, faces, corners;
    bool normals, colours, faceColours;
    // Colours are expected between 0 and 1: a red of 255 comes back as 1.0, while 0.5 stays as it
    // is written.
    float firstRed;  // of the first vertex's colour, else of the first face's
  } cases[] = {
      {"OFF, comments, counts after the keyword, a pentagon",
       "# a house\nOFF 5 1 5 # counts\n0 0 0\n2 0 0\n2 1 0\n1 2 0\n0 1 0\n5 0 1 2 3 4\n", 5, 1, 5,
       false, false, false, 0},
      {"COFF, colours 0 to 255 with alpha",
       "COFF\n3 1 3\n0 0 0 255 0 0 255\n1 0 0 0 255 0 255\n0 1 0 0 0 255 255\n3 0 1 2\n", 3, 1, 3,
       false, true, false, 1.0f},
      {"NOFF, normals", "NOFF\n3 1 0\n0 0 0 0 0 1\n1 0 0 0 0 1\n0 1 0 0 0 1\n3 0 1 2\n", 3, 1, 3,
       true, false, false, 0},
      {"CNOFF, colours 0 to 1",
       "CNOFF\n3 1 0\n0 0 0 0 0 1 0.5 0 0\n1 0 0 0 0 1 0 1 0\n0 1 0 0 0 1 0 0 1\n3 0 1 2\n", 3, 1,
       3, true, true, false, 0.5f},
      {"faces with colours of their own, one without",
       "OFF\n4 2 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n3 0 1 2 255 0 0\n3 0 2 3\n", 4, 2, 6, false, false,
       true, 1.0f},
      {"points", "OFF\n2 0 0\n0 0 0\n1 1 1\n", 2, 0, 0, false, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zhost::OffModel m;
    std::string error;
    ASSERT_TRUE(zhost::readOff(write("kind.off", c.text), &m, &error)) << error;
    EXPECT_EQ(m.vertices.positions.size(), c.vertices);
    EXPECT_EQ(m.faceCount(), c.faces);
    EXPECT_EQ(m.indices.size(), c.corners);
    EXPECT_EQ(m.vertices.normals.size(), c.normals ? c.vertices : 0);
    EXPECT_EQ(m.vertices.colours.size(), c.colours ? c.vertices : 0);
    // One coloured face is enough for faceColours to hold an entry per face; a face without a
    // colour is marked by a negative red. This has to be an ASSERT because elements 0 and 1 are
    // read below.
    ASSERT_EQ(m.faceColours.size(), c.faceColours ? c.faces : 0);
    if (c.colours) {
      EXPECT_FLOAT_EQ(m.vertices.colours[0].x, c.firstRed);
    }
    if (c.faceColours) {
      EXPECT_FLOAT_EQ(m.faceColours[0].x, c.firstRed);
      EXPECT_LT(m.faceColours[1].x, 0.0f) << "a face without a colour";
    }
    // Each kind renders: through the import, as faces or as points.
    zhost::Scene scene;
    ASSERT_TRUE(zhost::importModel(write("kind.off", c.text), {}, &scene, &error)) << error;
    ASSERT_EQ(scene.objects.size(), 1u);
    const zhost::Mesh& mesh = scene.objects[0].mesh;
    // A file without faces becomes a point mesh with one face per vertex, so two vertices and no
    // faces give a faceCount of 2.
    EXPECT_EQ(mesh.primitive, c.faces ? zhost::Primitive::Polygons : zhost::Primitive::Points);
    EXPECT_EQ(mesh.faceCount(), c.faces ? c.faces : c.vertices);
    EXPECT_TRUE(scene.fitted);
  }
}

// assimp reads a face's corners into vertices of their own, in order.
TEST_F(OffReader, AgreesWithAssimpOnTheTestModels) {
  // The last name has no .off ending, so readOff cannot depend on the ending.
  for (const char* name : {"Cube.off", "Wuson.off", "formatDetection"}) {
    SCOPED_TRACE(name);
    const std::string path = (kModels / name).string();
    zhost::OffModel ours;
    std::string error;
    ASSERT_TRUE(zhost::readOff(path, &ours, &error)) << error;
    Assimp::Importer importer;
    // No post-processing flags: triangulating or joining vertices would change assimp's faces and
    // indices, and they could no longer be compared one to one with ours. The importer owns the
    // scene and has to outlive its use.
    const aiScene* theirs = importer.ReadFile(path, 0);
    ASSERT_TRUE(theirs) << importer.GetErrorString();
    ASSERT_EQ(theirs->mNumMeshes, 1u);
    const aiMesh* mesh = theirs->mMeshes[0];
    ASSERT_EQ(mesh->mNumFaces, ours.faceCount());
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
      const aiFace& face = mesh->mFaces[f];
      ASSERT_EQ(face.mNumIndices, ours.faceStart[f + 1] - ours.faceStart[f]) << "face " << f;
      for (unsigned k = 0; k < face.mNumIndices; ++k) {
        const aiVector3D& p = mesh->mVertices[face.mIndices[k]];
        // Two steps on our side: faceStart gives the face's first place in indices, and indices
        // gives the vertex. In a mesh of quads, corner 2 of face 1 is indices[4 + 2]. assimp's
        // side goes through its own mIndices, so positions are compared and not index numbers.
        const zhost::Vec3& q = ours.vertices.positions[ours.indices[ours.faceStart[f] + k]];
        ASSERT_FLOAT_EQ(p.x, q.x) << "face " << f;
        ASSERT_FLOAT_EQ(p.y, q.y) << "face " << f;
        ASSERT_FLOAT_EQ(p.z, q.z) << "face " << f;
      }
    }
  }
}

TEST_F(OffReader, MalformedFilesAreRefusedWithOneMessage) {
  const std::string crash = (fs::path(ZADI_SOURCE_DIR) / "tests/host/data/crash.off").string();
  // The files are written while the table is built, before the loop runs, so each needs a name of
  // its own. The numbers decide which check answers: 4000000000 fits in 32 bits and is refused
  // against the file's size, 99999999999 does not fit and is refused as a count, and 1e39 is
  // beyond the largest float, about 3.4e38.
  const struct {
    const char* name;
    std::string path;
    const char* says;
  } cases[] = {
      {"the file on which assimp crashes", crash, "OFF vertex 2 of 8 is missing or malformed"},
      {"assimp's own invalid model", (kModels / "invalid.off").string(),
       "3 vertices and 4 faces, more than the file holds"},
      {"counts far past the file", write("huge.off", "OFF\n4000000000 4000000000 0\n0 0 0\n"),
       "more than the file holds"},
      {"a count past 32 bits", write("wide.off", "OFF\n99999999999 0 0\n"),
       "counts are not vertices, faces and edges"},
      {"a negative count", write("negative.off", "OFF\n-3 1 0\n0 0 0\n"),
       "counts are not vertices, faces and edges"},
      {"no counts", write("nocounts.off", "OFF\n# nothing else\n"), "the OFF header has no counts"},
      {"an index past the vertices",
       write("index.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n"),
       "OFF face 0 of 1 names a corner that is not one of its vertices"},
      {"a negative index", write("negindex.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 -1 2\n"),
       "OFF face 0 of 1 names a corner"},
      {"fewer corners than the face says",
       write("corners.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n4 0 1 2\n"),
       "OFF face 0 of 1 does not give three or more corners"},
      {"a face of two corners",
       write("two.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n2 0 1 # a line\n"),
       "does not give three or more corners"},
      {"truncated in the faces",
       write("faces.off", "OFF\n3 2 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n# and no more\n"),
       "OFF face 1 of 2 is missing"},
      {"truncated in the vertices",
       write("short.off", "OFF\n3 0 0\n0 0 0\n1 0 0\n# long enough for three vertices\n"),
       "OFF vertex 2 of 3 is missing or malformed"},
      {"a coordinate past a float", write("large.off", "OFF\n2 0 0\n0 0 0\n1 1e39 0\n"),
       "OFF vertex 1 of 2 is missing or malformed"},
      {"a vertex not a number", write("nan.off", "OFF\n2 0 0\n0 0 0\n1 nan 0\n"),
       "OFF vertex 1 of 2 is missing or malformed"},
      {"two numbers run together", write("run.off", "OFF\n2 0 0\n0 0 0\n1 0..5 0\n"),
       "OFF vertex 1 of 2 is missing or malformed"},
      {"a COFF vertex without its colour", write("coff.off", "COFF\n2 0 0\n0 0 0\n1 0 0 0 0 0\n"),
       "OFF vertex 0 of 2 is missing or malformed"},
      {"a face colour not numbers",
       write("colour.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2 red green blue\n"),
       "has a colour that is not numbers"},
      {"binary", write("binary.off", "OFF BINARY\n"), "binary OFF files are not read"},
      {"not OFF though named so", write("other.off", "ply\nformat ascii 1.0\n"), "not an OFF file"},
      {"empty", write("empty.off", ""), "the OFF file is empty"},
      {"OFF text under another name", write("model.dat", "OFF\n3 1 0\n0 0 0\n"),
       "more than the file holds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zhost::Scene scene;
    std::string error;
    EXPECT_FALSE(zhost::importModel(c.path, {}, &scene, &error));
    // Checks that the error begins with the path, a colon and a space: what follows them is cut
    // out and put back behind the expected start. The min keeps substr from throwing when the
    // error is shorter than that, so the comparison fails instead.
    EXPECT_EQ(error, c.path + ": " + error.substr(std::min(error.size(), c.path.size() + 2)));
    // The reader's own wording shows that the refusal came from it and not from assimp, even for
    // model.dat, whose name does not say OFF.
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // A refusal must leave no half-built objects in the scene.
    EXPECT_TRUE(scene.objects.empty());
  }
}

}  // namespace
