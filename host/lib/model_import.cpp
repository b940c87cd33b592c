#include "host/lib/model_import.h"

#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cmath>
#include <filesystem>
#include <map>
#include <system_error>

#include "host/lib/image_file.h"
#include "host/lib/mesh_join.h"
#include "host/lib/obj_reader.h"
#include "host/lib/off_reader.h"
#include "host/lib/polygon_cut.h"

namespace zhost {

namespace fs = std::filesystem;

namespace {

// Polygons become triangles (the driver cuts fans, which suits convex
// polygons only); texture rows run downward as the driver's do. Only the
// bind pose is drawn: animations, cameras and lights are removed on reading,
// before the steps below validate what is left.
// Joining vertices, removing faces that collapse and smooth normals are
// ours (mesh_join.h): assimp's take most of a large model's import time.
constexpr unsigned kImportSteps = aiProcess_Triangulate | aiProcess_PreTransformVertices |
                                  aiProcess_SortByPType | aiProcess_FindInvalidData |
                                  aiProcess_FlipUVs | aiProcess_ValidateDataStructure;
constexpr int kRemovedComponents =
    aiComponent_ANIMATIONS | aiComponent_CAMERAS | aiComponent_LIGHTS;

// Picture files a model's own name is tried with, for a placeholder texture.
const char* const kPictureExtensions[] = {".png", ".jpg", ".jpeg", ".bmp", ".tga", ".gif"};

// Models made on Windows may name textures with backslashes, which other systems treat as ordinary
// characters: textures\wood.png must become textures/wood.png before filename() can give wood.png.
std::string slashes(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

// The error_code overload makes a path that cannot be examined count as no file, instead of
// throwing.
bool isFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// Where a texture named `name` by the model lives, or empty.
fs::path findTexture(const std::string& name, const fs::path& modelDir,
                     const std::vector<std::string>& dirs) {
  const fs::path given(slashes(name));
  const fs::path last = given.filename();
  // Order decides which of several matches wins: the model's folder, then the given folders in
  // turn, and in each the whole relative name before its last component.
  std::vector<fs::path> places = {modelDir};
  for (const std::string& dir : dirs) places.emplace_back(dir);
  for (const fs::path& place : places) {
    // Joining an absolute path to a folder discards the folder, so without this test an absolute
    // name would be taken ahead of a copy beside the model.
    if (given.is_relative() && isFile(place / given)) return place / given;
    if (!last.empty() && isFile(place / last)) return place / last;
  }
  if (given.is_absolute() && isFile(given)) return given;
  return {};
}

// An importer's placeholder for a skin the file does not name
// ("$texture_dummy.bmp"): the picture beside the model with its name.
fs::path placeholderPicture(const std::string& name, const fs::path& modelPath) {
  if (name.empty() || name[0] != '$') return {};
  for (const char* extension : kPictureExtensions) {
    fs::path candidate = modelPath;
    candidate.replace_extension(extension);
    if (isFile(candidate)) return candidate;
  }
  return {};
}

Rgb colourOf(const aiColor4D& c) { return {c.r, c.g, c.b}; }

// A texture embedded in the model ("*0", or by name in glTF binaries).
bool embeddedPicture(const aiScene* model, const std::string& name, RgbImage* picture,
                     std::string* error) {
  const aiTexture* texture = model->GetEmbeddedTexture(name.c_str());
  // `error` is left untouched here; materialOf() relies on that to tell a texture that is not
  // embedded from one that is but cannot be read.
  if (!texture) return false;
  // In assimp a height of 0 marks a compressed image file, such as a PNG, stored whole in pcData,
  // with mWidth as its size in bytes.
  if (texture->mHeight == 0) {
    return loadImageMemory(reinterpret_cast<const uint8_t*>(texture->pcData), texture->mWidth,
                           "embedded texture " + name, picture, error);
  }
  picture->width = static_cast<int>(texture->mWidth);
  picture->height = static_cast<int>(texture->mHeight);
  picture->rgb.resize(static_cast<size_t>(texture->mWidth) * texture->mHeight * 3);
  // Otherwise pcData holds plain texels, whose members are stored blue first; copying them by name
  // puts red first, and alpha is dropped.
  for (size_t i = 0; i < static_cast<size_t>(texture->mWidth) * texture->mHeight; ++i) {
    picture->rgb[3 * i + 0] = texture->pcData[i].r;
    picture->rgb[3 * i + 1] = texture->pcData[i].g;
    picture->rgb[3 * i + 2] = texture->pcData[i].b;
  }
  return true;
}

// Where textures come from: the model's folder, the extra folders, or one
// picture for every textured surface.
struct TextureSources {
  fs::path modelPath;
  std::vector<std::string> dirs;
  std::string file;
};

void attachTexture(const std::string& named, const aiScene* model, const TextureSources& sources,
                   Scene* scene, std::map<std::string, const Texture*>* loaded, Material* out);

// The material, with its texture when the model names one. A texture that
// cannot be found or read is a warning naming the file and why, and the
// surface draws untextured.
void materialOf(const aiMaterial* source, const aiScene* model, const TextureSources& sources,
                Scene* scene, std::map<std::string, const Texture*>* loaded, Material* out) {
  Material& m = *out;
  aiString name;
  if (source->Get(AI_MATKEY_NAME, name) == AI_SUCCESS) m.name = name.C_Str();
  aiColor4D colour(0.8f, 0.8f, 0.8f, 1.0f);
  if (source->Get(AI_MATKEY_BASE_COLOR, colour) == AI_SUCCESS ||
      source->Get(AI_MATKEY_COLOR_DIFFUSE, colour) == AI_SUCCESS) {
    m.colour = colourOf(colour);
  }
  float opacity = 1.0f;
  if (source->Get(AI_MATKEY_OPACITY, opacity) == AI_SUCCESS && opacity >= 0.0f && opacity <= 1.0f) {
    m.opacity = opacity;
  }
  int twoSided = 0;
  if (source->Get(AI_MATKEY_TWOSIDED, twoSided) == AI_SUCCESS && twoSided) m.twoSided = true;
  int shading = 0;
  if (source->Get(AI_MATKEY_SHADING_MODEL, shading) == AI_SUCCESS &&
      shading == aiShadingMode_Flat) {
    m.shading = Shading::Flat;
  }
  aiString file;
  if (source->GetTexture(aiTextureType_BASE_COLOR, 0, &file) != AI_SUCCESS &&
      source->GetTexture(aiTextureType_DIFFUSE, 0, &file) != AI_SUCCESS) {
    return;
  }
  attachTexture(file.C_Str(), model, sources, scene, loaded, &m);
}

// The texture a material names (or the one for every surface), found,
// read and added to the scene once per name; `model`, when not null, may
// hold it embedded.
void attachTexture(const std::string& named, const aiScene* model, const TextureSources& sources,
                   Scene* scene, std::map<std::string, const Texture*>* loaded, Material* out) {
  Material& m = *out;
  const std::string textureName = sources.file.empty() ? named : sources.file;
  m.textureName = textureName;
  if (textureName.empty()) return;
  const auto known = loaded->find(textureName);
  if (known != loaded->end()) {
    m.texture = known->second;
    return;
  }
  RgbImage picture;
  std::string why;
  bool have = false;
  if (!sources.file.empty()) {
    have = loadImageFile(sources.file, &picture, &why);
  } else {
    have = model && embeddedPicture(model, textureName, &picture, &why);
    if (!have && why.empty()) {
      fs::path where = findTexture(textureName, sources.modelPath.parent_path(), sources.dirs);
      if (where.empty()) where = placeholderPicture(textureName, sources.modelPath);
      if (where.empty()) {
        why = "texture " + textureName + " (material " + m.name +
              ") is not beside the model nor in any --texture-dir";
      } else {
        have = loadImageFile(where.string(), &picture, &why);
      }
    }
  }
  const Texture* texture = nullptr;
  if (have) {
    texture = scene->addTexture(std::move(picture), textureName);
  } else {
    scene->warnings.push_back(why + "; drawn untextured");
  }
  (*loaded)[textureName] = texture;
  m.texture = texture;
}

// The lights, clear colour and fitted view every model gets.
void finishModel(Scene* scene) {
  frameScene(scene);
  // Lit from the viewer's side, as model viewers do: whatever side the
  // camera is on, the faces turned toward it are the bright ones.
  scene->lighting.ambient = 0.25f;
  scene->lighting.lights.clear();
  scene->lighting.headlight = 0.85f;
  scene->clear = {0.05f, 0.06f, 0.1f};
}

// A model of vertices and no faces (PLY, OBJ point clouds): each
// vertex a point, with its colour and normal where the model has them;
// without normals the points show their colour unlit.
bool pointCloud(const aiScene* model) {
  bool anyVertices = false;
  for (unsigned k = 0; k < model->mNumMeshes; ++k) {
    if (model->mMeshes[k]->mNumFaces) return false;
    anyVertices = anyVertices || model->mMeshes[k]->mNumVertices;
  }
  return anyVertices;
}

// Whether every face has one normal at all its corners.
bool faceNormalsOnly(const Mesh& mesh) {
  if (mesh.normals.size() != mesh.positions.size() || mesh.faceCount() == 0) return false;
  for (size_t f = 0; f < mesh.faceCount(); ++f) {
    const Vec3& n = mesh.normals[mesh.indices[mesh.faceStart[f]]];
    for (uint32_t i = mesh.faceStart[f] + 1; i < mesh.faceStart[f + 1]; ++i) {
      const Vec3& m = mesh.normals[mesh.indices[i]];
      if (m.x != n.x || m.y != n.y || m.z != n.z) return false;
    }
  }
  return true;
}

// A model's mesh made ready: vertices joined, collapsed faces removed,
// normals where it has none; faces whose normals are their own (STL's)
// shaded flat, their vertices joined by position.
void finishMesh(Mesh* meshPointer, uint32_t material, Scene* scene) {
  Mesh& mesh = *meshPointer;
  const bool faceted = mesh.primitive == Primitive::Polygons && faceNormalsOnly(mesh);
  if (faceted) mesh.normals.clear();
  joinVertices(mesh);
  if (mesh.normals.empty() && mesh.primitive == Primitive::Polygons) smoothNormals(mesh);
  if (faceted) {
    Material flat = scene->materials[material];
    flat.shading = Shading::Flat;
    const uint32_t flatMaterial = scene->addMaterial(std::move(flat));
    for (uint32_t& m : mesh.faceMaterial) m = flatMaterial;
  }
}

PointSet pointsOf(const aiMesh* source) {
  PointSet set;
  for (unsigned i = 0; i < source->mNumVertices; ++i) {
    const aiVector3D& p = source->mVertices[i];
    set.positions.push_back({p.x, p.y, p.z});
    if (source->HasNormals())
      set.normals.push_back({source->mNormals[i].x, source->mNormals[i].y, source->mNormals[i].z});
    if (source->HasVertexColors(0)) {
      const aiColor4D& c = source->mColors[0][i];
      set.colours.push_back({c.r, c.g, c.b});
    }
  }
  return set;
}

// A point cloud as an object of one-point faces, so that each point can
// take its own colour; points that are not numbers are left out (they would
// make the box and the camera so).
void addPoints(const PointSet& set, const std::string& name, uint32_t material, Scene* scene) {
  SceneObject object;
  object.name = name;
  Mesh& mesh = object.mesh;
  mesh.primitive = Primitive::Points;
  const bool normals = set.normals.size() == set.positions.size();
  const bool colours = set.colours.size() == set.positions.size();
  for (size_t i = 0; i < set.positions.size(); ++i) {
    const Vec3& p = set.positions[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
    const Vec3 n = normals ? Vec3{set.normals[i].x, set.normals[i].y, -set.normals[i].z} : Vec3{};
    const uint32_t index = mesh.addVertex({p.x, p.y, -p.z}, n);
    if (colours) mesh.colours.push_back(set.colours[i]);
    mesh.addFace({index}, material);
  }
  if (!normals) mesh.normals.clear();
  if (mesh.faceCount()) scene->objects.push_back(std::move(object));
}

// Points drawn two-sided, untextured, lit when they have normals and in
// their own colour when not.
bool finishPoints(const std::string& path, size_t firstObject, uint32_t material, Scene* scene,
                  std::string* error) {
  if (scene->objects.size() == firstObject) {
    *error = path + ": the model has no points or faces to draw";
    return false;
  }
  Material& m = scene->materials[material];
  m.texture = nullptr;
  m.twoSided = true;
  for (size_t k = firstObject; k < scene->objects.size(); ++k) {
    if (scene->objects[k].mesh.normals.empty()) m.glow = kFullLightLevel;
  }
  finishModel(scene);
  return true;
}

// A model read by our OBJ reader into the scene, as the assimp path does.
void importObj(const ObjModel& obj, const TextureSources& sources, Scene* scene) {
  std::map<std::string, const Texture*> loaded;
  const uint32_t base = static_cast<uint32_t>(scene->materials.size());
  for (const ObjMaterial& source : obj.materials) {
    Material m;
    m.name = source.name;
    m.colour = {source.diffuse.x, source.diffuse.y, source.diffuse.z};
    m.opacity = source.opacity;
    if (!source.texture.empty())
      attachTexture(source.texture, nullptr, sources, scene, &loaded, &m);
    scene->addMaterial(std::move(m));
  }
  const bool colours = obj.colours.size() == obj.positions.size();
  for (size_t k = 0; k < obj.groups.size(); ++k) {
    const ObjModel::Group& group = obj.groups[k];
    if (group.faceStart.size() < 2) continue;
    SceneObject object;
    object.name = obj.materials[k].name;
    Mesh& mesh = object.mesh;
    const size_t corners = group.corners.size();
    mesh.positions.reserve(corners);
    mesh.normals.reserve(corners);
    mesh.u.reserve(corners);
    mesh.v.reserve(corners);
    bool normals = true;
    // A vertex per corner, flipped into our axes (z away from the viewer,
    // texture rows downward); joining makes them shared again.
    for (const ObjCorner& c : group.corners) {
      const Vec3& p = obj.positions[c.position];
      Vec3 n;
      if (c.normal != kNoObjIndex) {
        n = {obj.normals[c.normal].x, obj.normals[c.normal].y, -obj.normals[c.normal].z};
      } else {
        normals = false;
      }
      float u = 0.0f, v = 0.0f;
      if (c.uv != kNoObjIndex) {
        u = obj.uv[2 * c.uv];
        v = 1.0f - obj.uv[2 * c.uv + 1];
      }
      mesh.addVertex({p.x, p.y, -p.z}, n, u, v);
      if (colours) mesh.colours.push_back(obj.colours[c.position]);
    }
    if (!normals) mesh.normals.clear();
    const uint32_t material = base + static_cast<uint32_t>(k);
    mesh.indices.resize(corners);
    for (size_t i = 0; i < corners; ++i) mesh.indices[i] = static_cast<uint32_t>(i);
    mesh.faceStart = group.faceStart;
    mesh.faceMaterial.assign(group.faceStart.size() - 1, material);
    finishMesh(&mesh, material, scene);
    if (mesh.faceCount()) scene->objects.push_back(std::move(object));
  }
}

// An OFF model into the scene: its faces as one object of one material,
// each face in its own colour where the file gives one; without faces its
// vertices as points. The object is named for the file.
bool importOff(const OffModel& off, const std::string& path, Scene* scene, std::string* error) {
  const std::string name = fs::path(path).stem().string();
  const Material plain;
  const uint32_t material = scene->addMaterial(Material{});
  const size_t first = scene->objects.size();
  if (off.faceCount() == 0) {
    addPoints(off.vertices, name, material, scene);
    return finishPoints(path, first, material, scene, error);
  }
  const PointSet& vertices = off.vertices;
  const bool normals = vertices.normals.size() == vertices.positions.size();
  const bool vertexColours = vertices.colours.size() == vertices.positions.size();
  const bool faceColours = off.faceColours.size() == off.faceCount();
  SceneObject object;
  object.name = name;
  Mesh& mesh = object.mesh;
  const size_t corners = off.indices.size();
  mesh.positions.reserve(corners);
  if (normals) mesh.normals.reserve(corners);
  // A vertex per corner, flipped into our axes, so that each face can take
  // its own colour; joining makes them shared again. A face that is not
  // convex becomes its triangles.
  std::vector<uint32_t> triangles;
  auto addCorners = [&](const uint32_t* start, size_t count, Vec3 faceColour, bool ownColour) {
    for (size_t i = 0; i < count; ++i) {
      const uint32_t k = start[i];
      const Vec3& p = vertices.positions[k];
      const Vec3 n =
          normals ? Vec3{vertices.normals[k].x, vertices.normals[k].y, -vertices.normals[k].z}
                  : Vec3{};
      mesh.indices.push_back(mesh.addVertex({p.x, p.y, -p.z}, n));
      if (faceColours) {
        mesh.colours.push_back(ownColour || !vertexColours ? faceColour : vertices.colours[k]);
      } else if (vertexColours) {
        mesh.colours.push_back(vertices.colours[k]);
      }
    }
    mesh.faceStart.push_back(static_cast<uint32_t>(mesh.indices.size()));
    mesh.faceMaterial.push_back(material);
  };
  for (size_t f = 0; f < off.faceCount(); ++f) {
    Vec3 faceColour = {plain.colour.r, plain.colour.g, plain.colour.b};
    const bool ownColour = faceColours && off.faceColours[f].x >= 0.0f;
    if (ownColour) faceColour = off.faceColours[f];
    const uint32_t* start = off.indices.data() + off.faceStart[f];
    const size_t count = off.faceStart[f + 1] - off.faceStart[f];
    triangles.clear();
    if (cutPolygon(vertices.positions, start, count, &triangles)) {
      for (size_t t = 0; t < triangles.size(); t += 3)
        addCorners(&triangles[t], 3, faceColour, ownColour);
    } else {
      addCorners(start, count, faceColour, ownColour);
    }
  }
  if (!normals) mesh.normals.clear();
  finishMesh(&mesh, material, scene);
  if (mesh.faceCount() == 0) {
    *error = path + ": the model has no faces to draw";
    return false;
  }
  scene->objects.push_back(std::move(object));
  finishModel(scene);
  return true;
}

}  // namespace

bool importModel(const std::string& path, const ImportOptions& options, Scene* scene,
                 std::string* error) {
  std::error_code missing;
  if (!fs::exists(path, missing)) {
    *error = path + ": no such file";
    return false;
  }
  if (!isFile(path)) {
    *error = path + ": not a model file (a folder or a device)";
    return false;
  }
  TextureSources sources;
  sources.modelPath = fs::path(path);
  sources.dirs = options.textureDirs;
  sources.file = options.textureFile;
  // Every OFF file is read here, never by assimp, which crashes on some
  // malformed ones.
  std::string extension = fs::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".off" || looksLikeOff(path)) {
    OffModel off;
    if (!readOff(path, &off, error)) return false;
    return importOff(off, path, scene, error);
  }
  ObjModel obj;
  if (readObj(path, &obj)) {
    const size_t first = scene->objects.size();
    importObj(obj, sources, scene);
    if (scene->objects.size() == first) {
      *error = path + ": the model has no faces to draw";
      return false;
    }
    finishModel(scene);
    return true;
  }
  Assimp::Importer importer;
  importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, kRemovedComponents);
  const aiScene* model = importer.ReadFile(path, aiProcess_RemoveComponent);
  const bool points = model && pointCloud(model);
  if (model && !points) model = importer.ApplyPostProcessing(kImportSteps);
  if (!model) {
    *error = path + ": cannot read the model (" + importer.GetErrorString() + ")";
    return false;
  }
  if (!model->HasMeshes()) {
    *error = path + ": the model holds no meshes";
    return false;
  }
  std::map<std::string, const Texture*> loaded;
  const uint32_t base = static_cast<uint32_t>(scene->materials.size());
  for (unsigned i = 0; i < model->mNumMaterials; ++i) {
    Material material;
    materialOf(model->mMaterials[i], model, sources, scene, &loaded, &material);
    scene->addMaterial(std::move(material));
  }
  if (model->mNumMaterials == 0) scene->addMaterial(Material{});
  if (points) {
    const size_t first = scene->objects.size();
    for (unsigned k = 0; k < model->mNumMeshes; ++k)
      addPoints(pointsOf(model->mMeshes[k]), model->mMeshes[k]->mName.C_Str(), base, scene);
    return finishPoints(path, first, base, scene, error);
  }
  size_t faces = 0;
  for (unsigned k = 0; k < model->mNumMeshes; ++k) {
    const aiMesh* source = model->mMeshes[k];
    SceneObject object;
    object.name = source->mName.C_Str();
    Mesh& mesh = object.mesh;
    if (source->mPrimitiveTypes & (aiPrimitiveType_TRIANGLE | aiPrimitiveType_POLYGON)) {
      mesh.primitive = Primitive::Polygons;
    } else if (source->mPrimitiveTypes & aiPrimitiveType_LINE) {
      mesh.primitive = Primitive::Polylines;
    } else {
      mesh.primitive = Primitive::Points;
    }
    // Models have z toward the viewer; ours runs away from it. Flipping z
    // keeps the picture and the winding as seen.
    mesh.positions.reserve(source->mNumVertices);
    mesh.normals.reserve(source->mNumVertices);
    mesh.u.reserve(source->mNumVertices);
    mesh.v.reserve(source->mNumVertices);
    mesh.faceMaterial.reserve(source->mNumFaces);
    mesh.faceStart.reserve(source->mNumFaces + 1);
    mesh.indices.reserve(static_cast<size_t>(source->mNumFaces) * 3);
    for (unsigned i = 0; i < source->mNumVertices; ++i) {
      const aiVector3D& p = source->mVertices[i];
      Vec3 normal = {0, 0, 0};
      if (source->HasNormals())
        normal = {source->mNormals[i].x, source->mNormals[i].y, -source->mNormals[i].z};
      float u = 0, v = 0;
      if (source->HasTextureCoords(0)) {
        u = source->mTextureCoords[0][i].x;
        v = source->mTextureCoords[0][i].y;
      }
      mesh.addVertex({p.x, p.y, -p.z}, normal, u, v);
      if (source->HasVertexColors(0)) {
        const aiColor4D& c = source->mColors[0][i];
        mesh.colours.push_back({c.r, c.g, c.b});
      }
    }
    if (!source->HasNormals()) mesh.normals.clear();
    const uint32_t material =
        model->mNumMaterials ? base + std::min(source->mMaterialIndex, model->mNumMaterials - 1)
                             : base;
    std::vector<uint32_t> face;
    for (unsigned f = 0; f < source->mNumFaces; ++f) {
      const aiFace& sourceFace = source->mFaces[f];
      if (sourceFace.mNumIndices == 0) continue;
      face.assign(sourceFace.mIndices, sourceFace.mIndices + sourceFace.mNumIndices);
      mesh.addFace(face, material);
    }
    finishMesh(&mesh, material, scene);
    faces += mesh.faceCount();
    if (mesh.faceCount()) scene->objects.push_back(std::move(object));
  }
  if (faces == 0) {
    *error = path + ": the model has no faces to draw";
    return false;
  }
  finishModel(scene);
  return true;
}

void frameScene(Scene* scene) {
  scene->fitted = true;
  scene->box = sceneBox(*scene);
  scene->camera = fitCamera(scene->box, View{}, 640, 480);
}

}  // namespace zhost
