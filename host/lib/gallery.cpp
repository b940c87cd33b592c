/*
 * Draws a grid of small pictures from one table of tiles and saves the grid as a PNG. Each table
 * entry selects the geometry, the depth setting and the material flags for its tile. The loop in
 * renderGallery applies them to a private copy of the scene's materials, then draws backdrop,
 * shape and label through a raster of its own into the shared window. Material indices tie the
 * parts together: meshes name materials by number, so the order in which materials are added must
 * match the enum. The scene is prepared once, before the loop, because the loop reads and changes
 * the prepared records.
 */
#include "host/lib/gallery.h"

#include "driver/codes.h"
#include "host/lib/font.h"
#include "host/lib/frame.h"
#include "host/lib/png_file.h"
#include "host/lib/raster.h"
#include "host/lib/scene.h"
#include "host/lib/shapes.h"
#include "host/lib/texture_probe.h"

namespace zhost {

namespace {

constexpr int kTileWidth = 176;
constexpr int kTileHeight = 132;
constexpr int kColumns = 6;
// Lies between the near and far planes set in renderGallery (0.5 and 60), as does the label at
// half this depth; move the planes and this value together.
constexpr float kBackdropZ = 40.0f;

// The gallery's materials, by index.
enum : uint32_t {
  // These values are stored in mesh faces and index scene.materials directly, so a new entry needs
  // an addMaterial call at the same position.
  kBandDark,
  kBandLight,
  kLabel,
  kSolid,
  kSecond,
  kTextured,  // followed by one per textured tile
};

Material solid(Rgb colour, bool depthTested) {
  Material m;
  m.colour = colour;
  m.depthTested = depthTested;
  return m;
}

// Camera-space quad over raster rows `top` to `bottom` (fractions).
void addBand(Mesh& mesh, float top, float bottom, uint32_t material, float level) {
  // Multiplying by z cancels the perspective division: top = 0.35 gives y = 14 at z = 40, and 14 /
  // 40 is 0.35 again.
  const float z = kBackdropZ;
  const uint32_t a = mesh.addVertex({0, top * z, z});
  const uint32_t b = mesh.addVertex({0, bottom * z, z});
  const uint32_t c = mesh.addVertex({z, bottom * z, z});
  const uint32_t d = mesh.addVertex({z, top * z, z});
  // One level for each of the four vertices just added, keeping levels in step with positions.
  for (int k = 0; k < 4; ++k) mesh.levels.push_back(level);
  mesh.addFace({a, b, c, d}, material);
}

Mesh backdrop() {
  Mesh mesh;
  mesh.cameraSpace = true;
  // The full dark band comes first. All bands share one z and their materials are not
  // depth-tested, so only the drawing order puts the stripes on top.
  addBand(mesh, 0.0f, 1.0f, kBandDark, 10.0f);
  // Two light stripes behind the shapes: screen-door tiles let them through.
  addBand(mesh, 0.35f, 0.45f, kBandLight, 22.0f);
  addBand(mesh, 0.7f, 0.8f, kBandLight, 22.0f);
  return mesh;
}

Mesh label(const std::string& text) {
  Mesh mesh;
  mesh.cameraSpace = true;
  mesh.primitive = Primitive::Points;
  std::vector<uint32_t> points;
  const float z = kBackdropZ * 0.5f;
  // For x = 3 the vertex gets 3.5 / 176 * 20 = 0.398; dividing by z = 20 and multiplying by 176
  // gives 3.5, half a pixel from either edge.
  for (const Pixel& p : textPixels(text, 3, 3)) {
    // The middle of the pixel, so that rounding cannot move it.
    points.push_back(mesh.addVertex({(static_cast<float>(p.x) + 0.5f) / kTileWidth * z,
                                     (static_cast<float>(p.y) + 0.5f) / kTileHeight * z, z}));
    mesh.levels.push_back(28.0f);
  }
  // All points form a single face; a text without pixels leaves the mesh without faces.
  if (!points.empty()) mesh.addFace(points, kLabel);
  return mesh;
}

// What a tile shows, by the kind of its operation.
Mesh content(const GalleryTile& tile, uint32_t material) {
  Mesh mesh;
  switch (tile.slot) {
    case kSlotDrawPointsFlat:
    case kSlotDrawPointsSmooth: {
      Mesh sphere;
      addSphere(sphere, 1.1f, 10, 20, material);
      mesh.primitive = Primitive::Points;
      // Only the sphere's vertices are taken, not its faces: one face listing every index draws
      // each vertex once, however many sphere faces share it.
      mesh.positions = sphere.positions;
      mesh.normals = sphere.normals;
      std::vector<uint32_t> all;
      for (uint32_t i = 0; i < mesh.positions.size(); ++i) all.push_back(i);
      mesh.addFace(all, material);
      return mesh;
    }
    case kSlotDrawOutlineFlat:
    case kSlotDrawOutlineSmooth:
      mesh.primitive = Primitive::Outlines;
      addOctahedron(mesh, 1.0f, material);
      return mesh;
    case kSlotDrawPolylineFlat:
    case kSlotDrawPolylineSmooth: {
      mesh.primitive = Primitive::Polylines;
      addHelix(mesh, 1.1f, -1.0f, 2.0f, 3.0f, 120, material);
      return mesh;
    }
    case kSlotDrawPolygonFlat:
    case kSlotDrawPolygonSmooth:
    case kSlotDrawPolygonFlatScreenDoor:
    case kSlotDrawPolygonSmoothScreenDoor:
      addSphere(mesh, 1.15f, 12, 20, material);
      if (tile.depth) {
        // A second sphere pushed into the first: the depth test cuts them.
        Mesh other;
        addSphere(other, 0.8f, 10, 16, kSecond);
        // Taken before anything is appended: the second sphere's indices count from 0 and must be
        // shifted past the first sphere's vertices. With 200 vertices already there, index 3
        // becomes 203.
        const uint32_t base = static_cast<uint32_t>(mesh.positions.size());
        for (size_t i = 0; i < other.positions.size(); ++i) {
          // Moving the sphere leaves its normals as they are, since a shift does not change
          // directions.
          mesh.addVertex(other.positions[i] + Vec3{0.9f, 0.2f, -0.3f}, other.normals[i]);
        }
        for (size_t f = 0; f < other.faceCount(); ++f) {
          std::vector<uint32_t> face;
          // A face's indices run from its faceStart entry up to, but not including, the next one.
          for (uint32_t k = other.faceStart[f]; k < other.faceStart[f + 1]; ++k)
            face.push_back(base + other.indices[k]);
          mesh.addFace(face, kSecond);
        }
      }
      return mesh;
    // Takes every slot not listed above, so a new untextured operation needs a case of its own or
    // it gets the floor.
    default:
      // Textured: a square floor seen at a low angle, the texture once across,
      // and for depth a wall pushed through it.
      addGrid(mesh, {-1.6f, -0.6f, -1.0f}, {1.6f, -0.6f, 3.0f}, 1, 1, 1.0f, material);
      if (tile.depth) {
        // The wall stands at z = 1 and reaches from y = -1.2 to 0.8, so the floor at y = -0.6
        // passes through it. Its normal points along -z, towards the side the eye is on.
        const uint32_t a = mesh.addVertex({-1.2f, -1.2f, 1.0f}, {0, 0, -1}, 0, 1);
        const uint32_t b = mesh.addVertex({1.2f, -1.2f, 1.0f}, {0, 0, -1}, 1, 1);
        const uint32_t c = mesh.addVertex({1.2f, 0.8f, 1.0f}, {0, 0, -1}, 1, 0);
        const uint32_t d = mesh.addVertex({-1.2f, 0.8f, 1.0f}, {0, 0, -1}, 0, 0);
        mesh.addFace({a, b, c, d}, material);
      }
      return mesh;
  }
}

}  // namespace

// The slot decides flat or smooth and screen-door or not, while the flags decide lighting,
// perspective and dithering. A tile's position here fixes both its place in the grid and the index
// of its textured material.
std::vector<GalleryTile> galleryTiles() {
  const uint8_t lit = kRenderLit, persp = kRenderPerspective, dither = kRenderDithered;
  return {
      {"DrawPointsFlat", kSlotDrawPointsFlat, 0, false},
      {"DrawPointsSmooth", kSlotDrawPointsSmooth, 0, false},
      {"DrawOutlineFlat", kSlotDrawOutlineFlat, 0, false},
      {"DrawOutlineSmooth", kSlotDrawOutlineSmooth, 0, false},
      {"DrawPolylineFlat", kSlotDrawPolylineFlat, 0, false},
      {"DrawPolylineSmooth", kSlotDrawPolylineSmooth, 0, false},
      {"DrawPolygonFlat", kSlotDrawPolygonFlat, 0, false},
      {"DrawPolygonSmooth", kSlotDrawPolygonSmooth, 0, false},
      {"DrawPolygonFlatScreenDoor", kSlotDrawPolygonFlatScreenDoor, 0, false},
      {"DrawPolygonSmoothScreenDoor", kSlotDrawPolygonSmoothScreenDoor, 0, false},
      {"DrawPolygonFlatDepth", kSlotDrawPolygonFlat, 0, true},
      {"DrawPolygonSmoothDepth", kSlotDrawPolygonSmooth, 0, true},
      {"TexLinearUnlit", kSlotDrawTexturedFlat, 0, false},
      {"TexLinearFlatLit", kSlotDrawTexturedFlat, lit, false},
      {"TexLinearSmoothLit", kSlotDrawTexturedSmooth, lit, false},
      {"TexLinearUnlitDithered", kSlotDrawTexturedFlat, dither, false},
      {"TexLinearFlatLitDithered", kSlotDrawTexturedFlat, uint8_t(lit | dither), false},
      {"TexLinearUnlitScreenDoor", kSlotDrawTexturedFlatScreenDoor, 0, false},
      {"TexLinearFlatLitScreenDoor", kSlotDrawTexturedFlatScreenDoor, lit, false},
      {"TexLinearSmoothLitScreenDoor", kSlotDrawTexturedSmoothScreenDoor, lit, false},
      {"TexPerspUnlit", kSlotDrawTexturedFlat, persp, false},
      {"TexPerspFlatLit", kSlotDrawTexturedFlat, uint8_t(persp | lit), false},
      {"TexPerspSmoothLit", kSlotDrawTexturedSmooth, uint8_t(persp | lit), false},
      {"TexPerspUnlitDithered", kSlotDrawTexturedFlat, uint8_t(persp | dither), false},
      {"TexPerspFlatLitDithered", kSlotDrawTexturedFlat, uint8_t(persp | lit | dither), false},
      {"TexPerspUnlitScreenDoor", kSlotDrawTexturedFlatScreenDoor, persp, false},
      {"TexPerspFlatLitScreenDoor", kSlotDrawTexturedFlatScreenDoor, uint8_t(persp | lit), false},
      {"TexPerspSmoothLitScreenDoor", kSlotDrawTexturedSmoothScreenDoor, uint8_t(persp | lit),
       false},
      {"TexPerspSmoothLitDepth", kSlotDrawTexturedSmooth, uint8_t(persp | lit), true},
      {"TexLinearFlatLitDepth", kSlotDrawTexturedFlat, lit, true},
  };
}

// Each failure returns false; the messages written here go through `error` without a null check,
// so callers must pass a valid string.
bool renderGallery(Device& device, const RenderOptions& options, const std::string& path,
                   std::string* error) {
  const std::vector<GalleryTile> tiles = galleryTiles();
  Scene scene;
  // In the order of the material indices above.
  scene.addMaterial(solid({0.12f, 0.14f, 0.2f}, false));
  scene.addMaterial(solid({0.9f, 0.8f, 0.3f}, false));
  scene.addMaterial(solid({1.0f, 1.0f, 1.0f}, false));
  scene.addMaterial(solid({0.2f, 0.55f, 1.0f}, true));
  scene.addMaterial(solid({1.0f, 0.35f, 0.15f}, true));
  const Texture* tilesTexture = scene.addTexture(tilePicture(), "floor tiles");
  // One material per tile, untextured tiles included, so that kTextured + i finds tile i's
  // material without a separate count.
  for (const GalleryTile& tile : tiles) {
    Material m;
    m.colour = {0.85f, 0.6f, 0.45f};
    m.texture = tilesTexture;
    m.litTexture = (tile.textureFlags & kRenderLit) != 0;
    m.perspective = (tile.textureFlags & kRenderPerspective) != 0;
    m.ditheredTexture = (tile.textureFlags & kRenderDithered) != 0;
    scene.addMaterial(m);
  }
  // The caller's overrides are kept except for these three, which would otherwise compete with the
  // flags and opacity that distinguish one tile from another.
  MaterialOverrides overrides = options.materials;
  overrides.linearTextures = false;
  overrides.ditheredTextures = false;
  overrides.opacity = -1.0f;
  if (!prepareScene(device, scene, overrides, error)) return false;

  // Rounds up so that a partly filled last row still gets its space: 30 tiles give 35 / 6 = 5
  // rows, 31 give 6.
  const int rows = (static_cast<int>(tiles.size()) + kColumns - 1) / kColumns;
  Window window(kTileWidth * kColumns, kTileHeight * rows);
  if (!window.ok()) {
    *error = "the simulated machine gave no window";
    return false;
  }
  Camera camera;
  camera.eye = {0.0f, 1.1f, -4.2f};
  camera.target = {0.0f, 0.0f, 0.6f};
  camera.horizontalFov = 52.0f * kPi / 180.0f;
  camera.nearZ = 0.5f;
  camera.farZ = 60.0f;
  camera.parallel = options.parallel;
  camera.viewWidth = 4.5f;
  Lighting lighting;
  lighting.ambient = 0.25f;
  lighting.lights = {{normalise({-0.5f, 0.7f, -0.6f}), 0.8f}};
  const Mesh back = backdrop();
  for (size_t i = 0; i < tiles.size(); ++i) {
    const GalleryTile& tile = tiles[i];
    // Tile 8 falls in column 2 of row 1, so its corner is at x = 352, y = 132.
    const int x = static_cast<int>(i % kColumns) * kTileWidth;
    const int y = static_cast<int>(i / kColumns) * kTileHeight;
    Raster raster(device, kTileWidth, kTileHeight, x, y);
    if (!raster.ok()) {
      *error = "the driver could not create a gallery tile's raster";
      return false;
    }
    raster.setClearColour({0, 0, 0});
    // Relies on the slot numbering: textured operations start at kSlotDrawTexturedFlat and the
    // untextured ones lie below it.
    const bool textured = tile.slot >= kSlotDrawTexturedFlat;
    const uint32_t index = textured ? kTextured + static_cast<uint32_t>(i) : kSolid;
    // A fresh copy for each tile, so that the changes below do not carry over to the next one.
    std::vector<Material> materials = scene.materials;
    Material& m = materials[index];
    const bool screenDoor = tile.slot == kSlotDrawPolygonFlatScreenDoor ||
                            tile.slot == kSlotDrawPolygonSmoothScreenDoor ||
                            tile.slot == kSlotDrawTexturedFlatScreenDoor ||
                            tile.slot == kSlotDrawTexturedSmoothScreenDoor;
    const bool smooth =
        tile.slot == kSlotDrawPointsSmooth || tile.slot == kSlotDrawOutlineSmooth ||
        tile.slot == kSlotDrawPolylineSmooth || tile.slot == kSlotDrawPolygonSmooth ||
        tile.slot == kSlotDrawPolygonSmoothScreenDoor || tile.slot == kSlotDrawTexturedSmooth ||
        tile.slot == kSlotDrawTexturedSmoothScreenDoor;
    m.shading = smooth ? Shading::Smooth : Shading::Flat;
    m.depthTested = tile.depth;
    m.record.opacity = screenDoor ? 128 : 255;
    if (m.texture && m.texture->ready()) {
      // The tile's own flags, whatever the scene's preparation fell back to.
      m.record.renderFlags = tile.textureFlags;
      m.record.texture = m.texture->record();
      // Must follow the assignment of renderFlags, which it takes along with the slot and the
      // projection to decide whether the tile is drawn textured.
      m.textured = drawsTextured(device, tile.slot, m.record.renderFlags,
                                 camera.parallel ? kProjectionParallel : kProjectionPerspective);
    }
    // The second sphere has its own material; it must test depth along with the first for the two
    // to cut each other.
    materials[kSecond].depthTested = tile.depth;
    Frame frame(device, raster);
    frame.setCamera(camera);
    frame.setLighting(lighting);
    frame.begin();
    // Backdrop and label are not depth-tested, so this order does the layering: backdrop behind,
    // label last and on top.
    frame.draw(back, Mat4{}, materials);
    frame.draw(content(tile, index), rotationY(0.5f), materials);
    frame.draw(label(tile.label), Mat4{}, materials);
    // Copies the tile into the window before the raster, which lives for one pass of the loop, is
    // destroyed.
    if (!frame.show(window)) {
      *error = "rasterShow could not copy a gallery tile into the window";
      return false;
    }
  }
  return savePng(windowPicture(window), path, error);
}

}  // namespace zhost
