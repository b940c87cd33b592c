// The linear texture handlers, drawn whole: which handler each textured
// operation chooses, texture wrapping and stepping, transparency, the light
// pages, the dithered-sampling jitter, the depth tests, screen-door opacity
// and back-facing fans.
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "perspective/persp_handlers.h"
#include "perspective/perspective_tables.h"
#include "render/dither_tables.h"
#include "render/primitives.h"
#include "render/texture_handlers.h"
#include "render/texture_spans.h"
#include "render/triangle_handlers.h"
#include "tests/support/render_fixture.h"

namespace {

using Handler = void (*)(PolygonRecord*, VertexRecord*, VertexRecord*, VertexRecord*);

enum class Lit { Unlit, Flat, Smooth };

struct LinearHandler {
  const char* name;
  Handler handler;
  Lit lit;
  bool screenDoor;
  bool depth;
  bool inclusive;  // Depth forms: the inclusive test, else strict
};

const LinearHandler kLinearHandlers[] = {
    {"TexLinearUnlit", TexLinearUnlit, Lit::Unlit, false, false, false},
    {"TexLinearUnlitDepth", TexLinearUnlitDepth, Lit::Unlit, false, true, true},
    {"TexLinearFlatLit", TexLinearFlatLit, Lit::Flat, false, false, false},
    {"TexLinearFlatLitDepth", TexLinearFlatLitDepth, Lit::Flat, false, true, true},
    {"TexLinearSmoothLit", TexLinearSmoothLit, Lit::Smooth, false, false, false},
    {"TexLinearSmoothLitDepth", TexLinearSmoothLitDepth, Lit::Smooth, false, true, false},
    {"TexLinearUnlitDithered", TexLinearUnlitDithered, Lit::Unlit, false, false, false},
    {"TexLinearUnlitDitheredDepth", TexLinearUnlitDitheredDepth, Lit::Unlit, false, true, false},
    {"TexLinearFlatLitDithered", TexLinearFlatLitDithered, Lit::Flat, false, false, false},
    {"TexLinearFlatLitDitheredDepth", TexLinearFlatLitDitheredDepth, Lit::Flat, false, true, false},
    {"TexLinearUnlitScreenDoor", TexLinearUnlitScreenDoor, Lit::Unlit, true, false, false},
    {"TexLinearUnlitScreenDoorDepth", TexLinearUnlitScreenDoorDepth, Lit::Unlit, true, true, false},
    {"TexLinearFlatLitScreenDoor", TexLinearFlatLitScreenDoor, Lit::Flat, true, false, false},
    {"TexLinearFlatLitScreenDoorDepth", TexLinearFlatLitScreenDoorDepth, Lit::Flat, true, true,
     false},
    {"TexLinearSmoothLitScreenDoor", TexLinearSmoothLitScreenDoor, Lit::Smooth, true, false, false},
    {"TexLinearSmoothLitScreenDoorDepth", TexLinearSmoothLitScreenDoorDepth, Lit::Smooth, true,
     true, false},
};

// The perspective entries of the table, drawn by the perspective handlers.
const struct {
  const char* name;
  Handler handler;
} kPerspectiveHandlers[] = {
    {"TexPerspUnlit", TexPerspUnlit},
    {"TexPerspUnlitDepth", TexPerspUnlitDepth},
    {"TexPerspFlatLit", TexPerspFlatLit},
    {"TexPerspFlatLitDepth", TexPerspFlatLitDepth},
    {"TexPerspSmoothLit", TexPerspSmoothLit},
    {"TexPerspSmoothLitDepth", TexPerspSmoothLitDepth},
    {"TexPerspUnlitDithered", TexPerspUnlitDithered},
    {"TexPerspUnlitDitheredDepth", TexPerspUnlitDitheredDepth},
    {"TexPerspFlatLitDithered", TexPerspFlatLitDithered},
    {"TexPerspFlatLitDitheredDepth", TexPerspFlatLitDitheredDepth},
    {"TexPerspUnlitScreenDoor", TexPerspUnlitScreenDoor},
    {"TexPerspUnlitScreenDoorDepth", TexPerspUnlitScreenDoorDepth},
    {"TexPerspFlatLitScreenDoor", TexPerspFlatLitScreenDoor},
    {"TexPerspFlatLitScreenDoorDepth", TexPerspFlatLitScreenDoorDepth},
    {"TexPerspSmoothLitScreenDoor", TexPerspSmoothLitScreenDoor},
    {"TexPerspSmoothLitScreenDoorDepth", TexPerspSmoothLitScreenDoorDepth},
};

// A handler that draws nothing, to compare with.
void drawNothing(PolygonRecord*, VertexRecord*, VertexRecord*, VertexRecord*) {}

const LinearHandler* linearHandler(const std::string& name) {
  for (const LinearHandler& h : kLinearHandlers) {
    if (name == h.name) return &h;
  }
  return nullptr;
}

VertexRecord texturedVertex(int32_t x, int32_t y, int32_t u, int32_t v, uint32_t z = 100,
                            int32_t light = 0x100000) {
  VertexRecord vertex = vertexAt(x, y, z, light);
  vertex.u = u;
  vertex.v = v;
  return vertex;
}

// A 128 x 128 texture whose texel at (column, row) is given by a rule.
struct Texture {
  std::vector<uint8_t> texels = std::vector<uint8_t>(128 * 128, 0);
  TextureRecord record{};
  template <class Rule>
  explicit Texture(Rule rule) {
    for (int row = 0; row < 128; ++row) {
      for (int column = 0; column < 128; ++column) {
        texels[static_cast<size_t>(row * 128 + column)] = static_cast<uint8_t>(rule(column, row));
      }
    }
    record.texels = texels.data();
  }
};

// Everything a target holds, to compare two drawings.
struct Snapshot {
  std::vector<uint8_t> pixels;
  std::vector<uint32_t> depths;
  bool operator==(const Snapshot& o) const { return pixels == o.pixels && depths == o.depths; }
  bool operator!=(const Snapshot& o) const { return !(*this == o); }
};

Snapshot snapshot(RenderTarget& target) {
  Snapshot s;
  for (int y = 0; y < target.height(); ++y) {
    for (int x = 0; x < target.width(); ++x) {
      s.pixels.push_back(target.pixel(x, y));
      s.depths.push_back(target.depth(x, y));
    }
  }
  return s;
}

class TextureHandlers : public RenderTest {};

// A triangle on which every linear handler draws something of its own:
// random texels with some transparent, coordinates with fractions (so that
// jitter crosses texels), a flat light different from the vertex lights,
// opacity 128, and a ZBuffer that is nearer, equal and farther in bands.
struct DistinctScene {
  Texture texture{[](int column, int row) {
    const uint32_t h = static_cast<uint32_t>(column * 7919 + row * 104729) * 2654435761u;
    return (h >> 24) % 11 == 0 ? 0 : 1 + (h >> 16) % 200;
  }};
  TestPolygon polygon{{texturedVertex(12, 1, 0x0380, 0x0100, 100, 0x030000),
                       texturedVertex(1, 20, 0x2A40, 0x1F00, 100, 0x1A0000),
                       texturedVertex(30, 18, 0x3300, 0x0810, 100, 0x108000)},
                      0x40,
                      0x0A0000,
                      0,
                      128};
  DistinctScene() { polygon.material().texture = &texture.record; }

  static void prepare(RenderTarget& target) {
    target.clear(kBackground);
    for (int y = 0; y < target.height(); ++y) {
      for (int x = 0; x < target.width(); ++x) {
        const uint32_t bands[] = {50, 100, 200};
        target.depth(x, y) = bands[(x / 3 + y) % 3];
      }
    }
  }
  Snapshot draw(RenderTarget& target, Handler handler) {
    prepare(target);
    handler(polygon.record(), polygon.vertexPointer(0), polygon.vertexPointer(1),
            polygon.vertexPointer(2));
    return snapshot(target);
  }
};

TEST_F(TextureHandlers, EveryLinearHandlerDrawsDifferentlyOnTheSceneOfTheSelectionTest) {
  RenderTarget target(32, 24);
  DistinctScene scene;
  const Snapshot nothing = scene.draw(target, drawNothing);
  std::vector<Snapshot> drawn;
  for (const LinearHandler& h : kLinearHandlers) {
    SCOPED_TRACE(h.name);
    drawn.push_back(scene.draw(target, h.handler));
    EXPECT_NE(drawn.back(), nothing);
    for (size_t k = 0; k + 1 < drawn.size(); ++k) {
      EXPECT_NE(drawn.back(), drawn[k]) << "same as " << kLinearHandlers[k].name;
    }
  }
}

// The handler each of the eight textured operations draws with, for every
// renderFlags value under both masks, against the choice written out here.
TEST_F(TextureHandlers, EachOperationDrawsWithTheHandlerOfItsFlagsUnderTheMask) {
  const char* const flatColumn[8] = {"TexLinearUnlit",         "TexLinearFlatLit",
                                     "TexPerspUnlit",          "TexPerspFlatLit",
                                     "TexLinearUnlitDithered", "TexLinearFlatLitDithered",
                                     "TexPerspUnlitDithered",  "TexPerspFlatLitDithered"};
  const char* const smoothColumn[8] = {
      "TexLinearUnlit",         "TexLinearSmoothLit", "TexPerspUnlit",         "TexPerspSmoothLit",
      "TexLinearUnlitDithered", "TexLinearSmoothLit", "TexPerspUnlitDithered", "TexPerspSmoothLit"};
  const char* const flatDoorColumn[8] = {"TexLinearUnlitScreenDoor", "TexLinearFlatLitScreenDoor",
                                         "TexPerspUnlitScreenDoor",  "TexPerspFlatLitScreenDoor",
                                         "TexLinearUnlitScreenDoor", "TexLinearFlatLitScreenDoor",
                                         "TexPerspUnlitScreenDoor",  "TexPerspFlatLitScreenDoor"};
  const char* const smoothDoorColumn[8] = {
      "TexLinearUnlitScreenDoor",    "TexLinearSmoothLitScreenDoor", "TexPerspUnlitScreenDoor",
      "TexPerspSmoothLitScreenDoor", "TexLinearUnlitScreenDoor",     "TexLinearSmoothLitScreenDoor",
      "TexPerspUnlitScreenDoor",     "TexPerspSmoothLitScreenDoor"};
  const struct {
    const char* name;
    PrimitiveFn operation;
    const char* const* column;
    bool depth;
  } operations[] = {
      {"DrawTexturedFlat", DrawTexturedFlat, flatColumn, false},
      {"DrawTexturedFlatDepth", DrawTexturedFlatDepth, flatColumn, true},
      {"DrawTexturedSmooth", DrawTexturedSmooth, smoothColumn, false},
      {"DrawTexturedSmoothDepth", DrawTexturedSmoothDepth, smoothColumn, true},
      {"DrawTexturedFlatScreenDoor", DrawTexturedFlatScreenDoor, flatDoorColumn, false},
      {"DrawTexturedFlatScreenDoorDepth", DrawTexturedFlatScreenDoorDepth, flatDoorColumn, true},
      {"DrawTexturedSmoothScreenDoor", DrawTexturedSmoothScreenDoor, smoothDoorColumn, false},
      {"DrawTexturedSmoothScreenDoorDepth", DrawTexturedSmoothScreenDoorDepth, smoothDoorColumn,
       true},
  };
  RenderTarget target(32, 24);
  DistinctScene scene;
  // What each handler draws, drawn once.
  std::vector<Snapshot> byHandler;
  for (const LinearHandler& h : kLinearHandlers) byHandler.push_back(scene.draw(target, h.handler));
  // The LogTable and ExpTable, as the open builds them, for this test.
  struct PerspectiveTables {
    PerspectiveTables() { BuildPerspectiveTables(); }
    ~PerspectiveTables() { FreePerspectiveTables(); }
  } tables;
  ASSERT_NE(driverState.ExpTable, nullptr);
  std::vector<std::pair<std::string, Snapshot>> byPerspectiveHandler;
  const Snapshot nothing = scene.draw(target, drawNothing);
  for (const auto& h : kPerspectiveHandlers) {
    byPerspectiveHandler.emplace_back(h.name, scene.draw(target, h.handler));
    EXPECT_NE(byPerspectiveHandler.back().second, nothing) << h.name;
  }

  for (const auto& op : operations) {
    for (int32_t mask : {5, 7}) {
      for (int flags = 0; flags < 256; ++flags) {
        const int index = flags & mask & 7;
        std::string expected = op.column[index];
        if (op.depth) expected += "Depth";
        SCOPED_TRACE(testing::Message()
                     << op.name << " flags " << flags << " mask " << mask << ": " << expected);
        scene.polygon.material().renderFlags = static_cast<uint8_t>(flags);
        driverState.handlerMask = mask;
        DistinctScene::prepare(target);
        EXPECT_EQ(op.operation(scene.polygon.record(), 0), 0);
        const LinearHandler* h = linearHandler(expected);
        const Snapshot* wanted = h ? &byHandler[static_cast<size_t>(h - kLinearHandlers)] : nullptr;
        for (const auto& p : byPerspectiveHandler) {
          if (p.first == expected) wanted = &p.second;
        }
        ASSERT_TRUE(wanted != nullptr);
        ASSERT_TRUE(snapshot(target) == *wanted);
      }
    }
  }
  // Flags 0x07 under a parallel camera: index 5.
  EXPECT_STREQ(handlerName(triangleHandlerIndex(kHandlersFlatLit, 0x07, 5)),
               "TexLinearFlatLitDithered");
  EXPECT_STREQ(handlerName(triangleHandlerIndex(kHandlersSmoothLit, 0x07, 5)),
               "TexLinearSmoothLit");
}

// A quad from (0, 0) to (32, 16) drawn with one texture coordinate per
// corner through an operation; returns what was drawn.
struct TexturedQuad {
  TestPolygon polygon;
  TexturedQuad(int32_t u0, int32_t v0, int32_t u1, int32_t v1, int32_t light = 0x100000)
      : polygon(
            {texturedVertex(0, 0, u0, v0, 100, light), texturedVertex(0, 16, u0, v1, 100, light),
             texturedVertex(32, 16, u1, v1, 100, light), texturedVertex(32, 0, u1, v0, 100, light)},
            0x40, light) {}
};

// Texture coordinates wrap: only the texel bits below 128 count.
TEST_F(TextureHandlers, CoordinatesWrapAtTheTextureSize) {
  Texture columns([](int column, int) { return column + 1; });
  Texture rows([](int, int row) { return row + 1; });
  const struct {
    int32_t coordinate;
    int expectedTexel;  // column or row
  } cases[] = {
      {0, 0},        {0x10000, 0},   {0x8000, 64}, {0x18000, 64},
      {-0x8000, 64}, {0x7FFFF, 127}, {0x20200, 1},
  };
  RenderTarget target(32, 16);
  for (const auto& k : cases) {
    for (bool acrossU : {true, false}) {
      SCOPED_TRACE(testing::Message() << (acrossU ? "u " : "v ") << std::hex << k.coordinate);
      const int32_t u = acrossU ? k.coordinate : 0x1234;
      const int32_t v = acrossU ? 0x0567 : k.coordinate;
      TexturedQuad quad(u, v, u, v);
      quad.polygon.material().texture = acrossU ? &columns.record : &rows.record;
      target.clear();
      DrawTexturedFlat(quad.polygon.record(), 0);
      EXPECT_EQ(target.drawnCount(), 32 * 16);
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
          ASSERT_EQ(target.pixel(x, y), k.expectedTexel + 1) << x << ", " << y;
        }
      }
    }
  }
}

// A step of 1/128 of the texture per pixel (0x200) moves one texel a pixel.
TEST_F(TextureHandlers, AStepOf0x200IsOneTexelPerPixel) {
  Texture texture([](int column, int row) { return 1 + ((column + 3 * row) & 0x7F); });
  RenderTarget target(32, 16);
  const struct {
    int32_t u0, u1, v0, v1;
    int columnStep, rowStep;
  } cases[] = {
      {0, 32 * 0x200, 0, 0, 1, 0},
      {0x4000, 0x4000 - 32 * 0x200, 0, 0, -1, 0},
      {0x1000, 0x1000, 0x2000, 0x2000 + 16 * 0x200, 0, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "case u " << k.u0 << " .. " << k.u1);
    TexturedQuad quad(k.u0, k.v0, k.u1, k.v1);
    quad.polygon.material().texture = &texture.record;
    target.clear();
    DrawTexturedFlat(quad.polygon.record(), 0);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 32; ++x) {
        // A row is drawn with the values of the next (edges step first).
        const int column = ((k.u0 >> 9) + k.columnStep * x) & 0x7F;
        const int row = ((k.v0 >> 9) + k.rowStep * (y + 1)) & 0x7F;
        ASSERT_EQ(target.pixel(x, y), 1 + ((column + 3 * row) & 0x7F)) << x << ", " << y;
      }
    }
  }
}

// A texture that is 0 everywhere leaves raster and ZBuffer alone in every
// handler; the same triangle over a texture of 5 draws.
TEST_F(TextureHandlers, TransparentTexelsWriteNeitherPixelNorDepth) {
  Texture clear([](int, int) { return 0; });
  Texture solid([](int, int) { return 5; });
  RenderTarget target(32, 24);
  for (const LinearHandler& h : kLinearHandlers) {
    SCOPED_TRACE(h.name);
    for (Texture* texture : {&clear, &solid}) {
      TestPolygon polygon(
          {texturedVertex(12, 1, 0, 0, 100), texturedVertex(1, 20, 0x3000, 0x2000, 100),
           texturedVertex(30, 18, 0x6000, 0x800, 100)},
          0x40, 0x0A0000, 0, 255);
      polygon.material().texture = &texture->record;
      target.clear();
      target.clearDepth(7);
      h.handler(polygon.record(), polygon.vertexPointer(0), polygon.vertexPointer(1),
                polygon.vertexPointer(2));
      int depthsWritten = 0;
      for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 32; ++x) depthsWritten += target.depth(x, y) != 7;
      }
      if (texture == &clear) {
        EXPECT_EQ(target.drawnCount(), 0);
        EXPECT_EQ(depthsWritten, 0);
      } else {
        EXPECT_GT(target.drawnCount(), 200);
        EXPECT_EQ(depthsWritten, h.depth ? target.drawnCount() : 0);
      }
    }
  }
}

// Flat-lit: the page is the polygon light's level, with no dither and no
// part for the colour word (whose bit 5 would reverse an untextured ramp).
TEST_F(TextureHandlers, FlatLitPageIsTheLevelOfThePolygonLight) {
  Texture texture([](int column, int row) { return 1 + ((column + row) & 0x3F); });
  RenderTarget target(32, 16);
  const struct {
    int32_t light;
    int32_t page;
  } cases[] = {{0x1F8000, 31}, {0xFFFF, 0}, {0x10000, 1}, {0x0A0000, 10}, {0, 0}};
  for (const auto& k : cases) {
    for (int32_t colour : {0x40, 0x60}) {
      SCOPED_TRACE(testing::Message() << "light " << std::hex << k.light << " colour " << colour);
      TexturedQuad quad(0, 0, 0x4000, 0x2000);
      quad.polygon.record()->light = k.light;
      quad.polygon.material().colour = colour;
      quad.polygon.material().renderFlags = kRenderLit;
      quad.polygon.material().texture = &texture.record;
      target.clear();
      DrawTexturedFlat(quad.polygon.record(), 0);
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
          // One texel a pixel across; a row is drawn with the values of the
          // next (the edges are stepped first).
          const int texel = 1 + ((x + y + 1) & 0x3F);
          ASSERT_EQ(target.pixel(x, y), textureShadeEntry(k.page, texel)) << x << ", " << y;
        }
      }
    }
  }
}

// Smooth-lit: page ((S + dither byte) >> 8), S the 8.8 light. A whole level
// never carries; half a level carries where the byte is 0x80 or more.
TEST_F(TextureHandlers, SmoothLitPageAddsTheDitherByte) {
  Texture texture([](int, int) { return 9; });
  const struct {
    int32_t light;
    int columnPhase, rowPhase;
  } cases[] = {
      {0x100000, 0, 0}, {0x108000, 0, 0}, {0x108000, 3, 5}, {0x1EFF00, 6, 1}, {0x000100, 0, 0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "light " << std::hex << k.light << " phases "
                                    << k.columnPhase << ", " << k.rowPhase);
    RenderTarget target(32, 16, k.columnPhase, k.rowPhase);
    TexturedQuad quad(0, 0, 0x4000, 0x2000, k.light);
    quad.polygon.material().renderFlags = kRenderLit;
    quad.polygon.material().texture = &texture.record;
    DrawTexturedSmooth(quad.polygon.record(), 0);
    // The quad's triangles: (P0, P2, P3) spans start on the diagonal from
    // (0, 0) to (32, 16); (P0, P1, P2) spans start at column 0.
    for (int y = 0; y < 16; ++y) {
      const int diagonal = ((y + 1) * (32 << 16) / 16) >> 16;
      for (int x = 0; x < 32; ++x) {
        const int spanStart = x >= diagonal ? diagonal : 0;
        const uint32_t byte = ditherByteAt(x, y, spanStart, k.columnPhase, k.rowPhase);
        const int32_t page = static_cast<int32_t>(((k.light >> 8) + byte) >> 8);
        ASSERT_EQ(target.pixel(x, y), textureShadeEntry(page, 9))
            << x << ", " << y << " byte " << byte;
      }
    }
  }
}

// Dithered sampling moves u by b as a signed byte and v by b ^ 0xAA with the
// same sign, in units of the 8 fraction bits: byte 0 leaves u and adds 0xAA
// to v; byte 0x80 moves u by -128 and v by -214.
TEST_F(TextureHandlers, DitheredSamplingJittersByTheDitherByte) {
  Texture texture([](int column, int row) { return 1 + (row % 8) * 16 + column % 16; });
  const struct {
    uint32_t byte;
    uint32_t uFraction, vFraction;
    int column, row;
  } cases[] = {
      {0x00, 0x00, 0x00, 10, 20}, {0x00, 0xFF, 0x55, 10, 20}, {0x00, 0x00, 0x56, 10, 21},
      {0x80, 0x80, 0xD6, 10, 20}, {0x80, 0x7F, 0xD6, 9, 20},  {0x80, 0x80, 0xD5, 10, 19},
  };
  for (SpanRoutine span : {TexLinearUnlitDitheredSpan, TexLinearUnlitDitheredDepthSpan}) {
    for (const auto& k : cases) {
      SCOPED_TRACE(testing::Message() << "byte " << std::hex << k.byte << " fractions "
                                      << k.uFraction << ", " << k.vFraction);
      RenderTarget target(16, 1);
      SpanParameterBlock block{};
      block.LeftX = 5 << 16;
      block.RightX = 6 << 16;
      block.RowCount = 1;
      block.RowAddress = &target.pixel(0, 0);
      block.RowPitch = driverState.currentPitch;
      block.DepthRowAddress = &target.depth(0, 0);
      block.DepthRowPitch = driverState.zBufferPitch;
      block.LeftDepth = 1;
      block.TexelBase = texture.texels.data();
      // The pixel's byte: ColumnDither[5] ^ (seed & 0xFF).
      block.DitherRowSeed = (spanCopies.ColumnDither[5] ^ k.byte) & 0xFF;
      block.LeftParam =
          (static_cast<uint32_t>(20 << 8 | k.vFraction) << 16) | (10 << 8 | k.uFraction);
      span(&block);
      EXPECT_EQ(target.pixel(5, 0), 1 + (k.row % 8) * 16 + k.column % 16);
    }
  }
}

// The Depth forms over a polygon drawn twice at one depth: the inclusive
// forms let the second replace the first, the strict forms do not.
TEST_F(TextureHandlers, DepthFormsTestInclusivelyOrStrictlyAsTheyAreListed) {
  Texture first([](int, int) { return 5; });
  Texture second([](int, int) { return 9; });
  RenderTarget target(32, 24);
  for (const LinearHandler& h : kLinearHandlers) {
    if (!h.depth) continue;
    SCOPED_TRACE(h.name);
    TestPolygon polygon({texturedVertex(12, 1, 0, 0, 500, 0x080000),
                         texturedVertex(1, 20, 0x3000, 0x2000, 500, 0x080000),
                         texturedVertex(30, 18, 0x6000, 0x800, 500, 0x080000)},
                        0x40, 0x080000, 0, 255);
    auto draw = [&](Texture& texture) {
      polygon.material().texture = &texture.record;
      h.handler(polygon.record(), polygon.vertexPointer(0), polygon.vertexPointer(1),
                polygon.vertexPointer(2));
    };
    target.clear();
    target.clearDepth(0);
    draw(second);
    const Snapshot secondAlone = snapshot(target);
    target.clear();
    target.clearDepth(0);
    draw(first);
    const Snapshot firstAlone = snapshot(target);
    ASSERT_NE(firstAlone, secondAlone);
    draw(second);
    EXPECT_TRUE(snapshot(target) == (h.inclusive ? secondAlone : firstAlone));
    // Nearer than what is stored always draws; farther never does.
    for (int32_t z : {501, 499}) {
      for (int k = 0; k < 3; ++k) polygon.vertex(k).z = static_cast<uint32_t>(z);
      target.clear();
      target.clearDepth(500);
      draw(first);
      EXPECT_EQ(target.drawnCount() > 0, z > 500) << "z " << z;
      for (int k = 0; k < 3; ++k) polygon.vertex(k).z = 500;
    }
  }
}

// Screen-door: opacity 0 draws nothing; 255 draws every pixel (no pattern
// byte is 255), exactly as the opaque handler of the same lighting does.
TEST_F(TextureHandlers, ScreenDoorAtOpacity0And255) {
  RenderTarget target(32, 24);
  DistinctScene scene;
  for (const LinearHandler& h : kLinearHandlers) {
    if (!h.screenDoor) continue;
    SCOPED_TRACE(h.name);
    std::string opaqueName = h.name;
    opaqueName.erase(opaqueName.find("ScreenDoor"), std::string("ScreenDoor").size());
    const LinearHandler* opaque = linearHandler(opaqueName);
    ASSERT_NE(opaque, nullptr);
    // Depth forms: a ZBuffer of 0 passes the inclusive and the strict test.
    auto draw = [&](Handler handler) {
      target.clearDepth(0);
      target.clear();
      handler(scene.polygon.record(), scene.polygon.vertexPointer(0),
              scene.polygon.vertexPointer(1), scene.polygon.vertexPointer(2));
      return snapshot(target);
    };
    scene.polygon.material().opacity = 0;
    target.clear();
    target.clearDepth(0);
    const Snapshot untouched = snapshot(target);
    EXPECT_TRUE(draw(h.handler) == untouched);
    scene.polygon.material().opacity = 255;
    const Snapshot full = draw(h.handler);
    EXPECT_TRUE(full == draw(opaque->handler));
    EXPECT_TRUE(full != untouched);
    scene.polygon.material().opacity = 128;
  }
}

// A Split triangle whose left edge restarts at N: the packed coordinates and
// the smooth light carry on along N-P with its per-row steps. T (4, 0), N (0, 2), P (6, 6),
// u 0 at T and N and 0x1800 at P: W = 152917, dR 0x400, FixedDivide(0x400,
// W) = 438, packed 219 a pixel; N-P adds 0x600 (packed 0x300) a row.
TEST_F(TextureHandlers, CoordinatesContinueAlongTheRestartedLeftEdge) {
  Texture texture([](int column, int) { return column + 1; });
  RenderTarget target(8, 8);
  TestPolygon polygon(
      {texturedVertex(4, 0, 0, 0), texturedVertex(0, 2, 0, 0), texturedVertex(6, 6, 0x1800, 0)});
  polygon.material().texture = &texture.record;
  TexLinearUnlit(polygon.record(), polygon.vertexPointer(0), polygon.vertexPointer(1),
                 polygon.vertexPointer(2));
  const struct {
    int y, x0, x1;  // columns x0 .. x1 - 1
    uint32_t left;  // packed u at x0
  } rows[] = {{0, 2, 4, 0}, {1, 0, 4, 0}, {2, 1, 4, 0x300}, {3, 3, 5, 0x600}, {4, 4, 5, 0x900}};
  for (const auto& run : rows) {
    for (int x = run.x0; x < run.x1; ++x) {
      SCOPED_TRACE(testing::Message() << x << ", " << run.y);
      const uint32_t u = run.left + static_cast<uint32_t>(x - run.x0) * 219u;
      EXPECT_EQ(target.pixel(x, run.y), ((u >> 8) & 0x7F) + 1);
    }
  }
  EXPECT_EQ(target.drawnCount(), 2 + 4 + 3 + 2 + 1);

  // Smooth-lit, light 0 at T and N and 16 levels at P: dR 0x1000 / 6 = 682,
  // (682 << 16) / W = 292 a pixel; N-P adds 0x400 a row.
  Texture nine([](int, int) { return 9; });
  polygon.material().texture = &nine.record;
  polygon.vertex(0).light = polygon.vertex(1).light = 0;
  polygon.vertex(2).light = 0x100000;
  target.clear();
  TexLinearSmoothLit(polygon.record(), polygon.vertexPointer(0), polygon.vertexPointer(1),
                     polygon.vertexPointer(2));
  const uint32_t leftLight[] = {0, 0, 0x400, 0x800, 0xC00};
  for (const auto& run : rows) {
    for (int x = run.x0; x < run.x1; ++x) {
      SCOPED_TRACE(testing::Message() << "smooth " << x << ", " << run.y);
      const uint32_t light = leftLight[run.y] + static_cast<uint32_t>(x - run.x0) * 292u;
      const uint32_t byte = ditherByteAt(x, run.y, run.x0, 0, 0);
      EXPECT_EQ(target.pixel(x, run.y),
                textureShadeEntry(static_cast<int32_t>((light + byte) >> 8), 9));
    }
  }
}

// A back-facing polygon has the outer vertices of every fan triangle
// exchanged: a quad wound the other way draws, texture and all, as the same
// quad wound the right way; without backFacing it draws nothing.
TEST_F(TextureHandlers, BackFacingFanExchangesTheOuterVertices) {
  Texture texture([](int column, int row) { return 1 + ((column * 5 + row * 3) % 200); });
  RenderTarget target(32, 24);
  const VertexRecord corners[4] = {
      texturedVertex(2, 1, 0x0000, 0x0000), texturedVertex(3, 22, 0x0400, 0x5000),
      texturedVertex(29, 20, 0x6000, 0x4800), texturedVertex(27, 3, 0x5800, 0x0200)};
  TestPolygon front({corners[0], corners[1], corners[2], corners[3]});
  TestPolygon back({corners[0], corners[3], corners[2], corners[1]});
  front.material().texture = back.material().texture = &texture.record;
  for (PrimitiveFn operation : {DrawTexturedFlat, DrawTexturedSmoothScreenDoorDepth}) {
    target.clear();
    target.clearDepth(0);
    operation(front.record(), 0);
    const Snapshot expected = snapshot(target);
    EXPECT_GT(target.drawnCount(), 300);
    target.clear();
    target.clearDepth(0);
    operation(back.record(), 1);
    EXPECT_TRUE(snapshot(target) == expected);
    target.clear();
    target.clearDepth(0);
    operation(back.record(), 0);
    EXPECT_EQ(target.drawnCount(), 0);
  }
}

}  // namespace
