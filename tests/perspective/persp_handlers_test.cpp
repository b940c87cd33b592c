// Every perspective handler against the per-pixel reference of the span
// engine over random triangles in perspective: the same setup, then the
// reference's rows instead of the family's.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "driver/state.h"
#include "perspective/persp_handlers.h"
#include "perspective/persp_triangle.h"
#include "tests/perspective/persp_fixture.h"

namespace {

using Handler = void (*)(PolygonRecord*, VertexRecord*, VertexRecord*, VertexRecord*);

// One entry per handler: pass 0 calls the handler, pass 1 calls perspTriangle with the extras and
// draws with the family. Extras and family must describe the same handler, or the setup may omit
// values that the reference rows read.
struct HandlerCase {
  const char* name;
  Handler handler;
  PerspExtras extras;
  ReferenceFamily family;
};

using F = ReferenceFamily;
// clang-format off
const HandlerCase kHandlers[] = {
    {"TexPerspUnlit", TexPerspUnlit, {}, {F::kUnlit, F::kNearest, F::kNoDepth, false, false}},
    {"TexPerspFlatLit", TexPerspFlatLit, {true, false, false, false, false},
     {F::kFlat, F::kNearest, F::kNoDepth, false, false}},
    {"TexPerspUnlitDepth", TexPerspUnlitDepth, {false, false, true, false, false},
     {F::kUnlit, F::kNearest, F::kInclusive, false, false}},
    {"TexPerspFlatLitDepth", TexPerspFlatLitDepth, {true, false, true, false, false},
     {F::kFlat, F::kNearest, F::kInclusive, false, false}},
    {"TexPerspSmoothLit", TexPerspSmoothLit, {false, true, false, true, false},
     {F::kSmooth, F::kNearest, F::kNoDepth, false, false}},
    {"TexPerspSmoothLitDepth", TexPerspSmoothLitDepth, {false, true, true, true, false},
     {F::kSmooth, F::kNearest, F::kInclusive, false, true}},
    {"TexPerspUnlitDithered", TexPerspUnlitDithered, {false, false, false, true, false},
     {F::kUnlit, F::kJitterSwappedOnLinear, F::kNoDepth, false, false}},
    {"TexPerspFlatLitDithered", TexPerspFlatLitDithered, {true, false, false, true, false},
     {F::kFlat, F::kJitterSwappedOnLinear, F::kNoDepth, false, false}},
    {"TexPerspUnlitDitheredDepth", TexPerspUnlitDitheredDepth, {false, false, true, true, false},
     {F::kUnlit, F::kJitter, F::kInclusive, false, false}},
    {"TexPerspFlatLitDitheredDepth", TexPerspFlatLitDitheredDepth, {true, false, true, true, false},
     {F::kFlat, F::kJitter, F::kInclusive, false, false}},
    {"TexPerspUnlitScreenDoor", TexPerspUnlitScreenDoor, {false, false, false, true, true},
     {F::kUnlit, F::kNearest, F::kNoDepth, true, false}},
    {"TexPerspUnlitScreenDoorDepth", TexPerspUnlitScreenDoorDepth, {false, false, true, true, true},
     {F::kUnlit, F::kNearest, F::kStrict, true, false}},
    {"TexPerspFlatLitScreenDoor", TexPerspFlatLitScreenDoor, {true, false, false, true, true},
     {F::kFlat, F::kNearest, F::kNoDepth, true, false}},
    {"TexPerspFlatLitScreenDoorDepth", TexPerspFlatLitScreenDoorDepth,
     {true, false, true, true, true}, {F::kFlat, F::kNearest, F::kStrict, true, false}},
    {"TexPerspSmoothLitScreenDoor", TexPerspSmoothLitScreenDoor, {false, true, false, true, true},
     {F::kSmooth, F::kNearest, F::kNoDepth, true, false}},
    {"TexPerspSmoothLitScreenDoorDepth", TexPerspSmoothLitScreenDoorDepth,
     {false, true, true, true, true}, {F::kSmooth, F::kNearest, F::kStrict, true, false}},
};
// clang-format on

// The reference in place of a span family, for perspTriangle.
const ReferenceFamily* referenceFamily = nullptr;
ReferenceCounts referenceCounts;
// The span callback gets only the block, so the family and the counts reach referenceRows through
// the two globals, which the test must set beforehand. One triangle can bring two calls, the
// second continuing from the values the first left in the block.
void referenceFamilyEntry(SpanParameterBlock* block) {
  referenceRows(block, *referenceFamily, &referenceCounts);
}

class PerspHandlers : public PerspectiveTest, public ::testing::WithParamInterface<HandlerCase> {};

// Each trial draws one triangle twice on identical backgrounds, by the handler and by the
// reference, and wants exactly the same pixels and depths.
TEST_P(PerspHandlers, DrawAsTheReferenceOverRandomTrianglesInPerspective) {
  const HandlerCase& c = GetParam();
  constexpr int kWidth = 96, kHeight = 64;
  // The fixed seed gives every handler the same sequence of triangles, so handlers can be compared
  // by trial number. Adding or moving a draw changes the later trials.
  std::mt19937 random(77);
  auto uniform = [&](int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(random);
  };
  auto real = [&](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  TestTexture texture;
  for (int k = 0; k < 128 * 128; ++k) {
    // Some transparent texels.
    texture.texels[static_cast<size_t>(k)] =
        uniform(0, 9) == 0 ? 0 : static_cast<uint8_t>(uniform(1, 254));
  }
  referenceFamily = &c.family;
  referenceCounts = ReferenceCounts();
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(testing::Message() << "trial " << trial);
    const int phase = static_cast<int>(uniform(0, 7));
    // Texture coordinates stay at 250 widths or less because the edge setup covers only those
    // below 256.0.
    const double range =
        std::vector<double>{1.0, 4.0, 64.0, 250.0}[static_cast<size_t>(uniform(0, 3))];
    std::vector<VertexRecord> vertices;
    // A quarter of the triangles face the camera: one depth, linear spans.
    const bool facing = uniform(0, 3) == 0;
    // Equal depths give all three vertices the same q, so no span reaches the drop in q that the
    // exact path needs.
    const float facingDepth = static_cast<float>(real(1.0, 50.0));
    for (int k = 0; k < 3; ++k) {
      const float depth = facing ? facingDepth : static_cast<float>(real(1.0, 50.0));
      // Light reaches the block shifted right by 8, so 0x10000 to 0x1E0000 becomes shade pages 1
      // to 30, leaving room for noise and edge rounding inside the 32 pages.
      VertexRecord v = perspVertex(static_cast<int32_t>(uniform(0, kWidth - 1)),
                                   static_cast<int32_t>(uniform(0, kHeight - 1)), depth,
                                   static_cast<int32_t>(real(0, range) * 65536),
                                   static_cast<int32_t>(real(0, range) * 65536),
                                   static_cast<int32_t>(uniform(0x10000, 0x1E0000)));
      v.y += static_cast<int32_t>(uniform(0, 0xFFFF));
      vertices.push_back(v);
    }
    TestPolygon polygon(vertices, 0x40, static_cast<int32_t>(uniform(0, 0x1F0000)), 0,
                        static_cast<uint8_t>(uniform(0, 255)));
    polygon.material().texture = &texture.record;
    std::vector<uint8_t> pixels[2];
    std::vector<uint32_t> depths[2];
    // Drawn once, outside the pass loop, so that both passes fill the target alike.
    const uint32_t seed = static_cast<uint32_t>(uniform(0, UINT32_MAX));
    for (int pass = 0; pass < 2; ++pass) {
      RenderTarget target(kWidth, kHeight, phase, phase ^ 5);
      std::mt19937 fill(seed);
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          target.pixel(x, y) = static_cast<uint8_t>(fill());
          // Stored depths lie below 2^26, the value of a vertex at depth 4. Nearer pixels pass
          // everywhere, while at depth 50 (about 5.4 million) roughly 8% pass, so both results of
          // the depth test occur.
          target.depth(x, y) = static_cast<uint32_t>(fill() % 0x4000000u);
        }
      }
      PolygonRecord* record = polygon.record();
      if (pass == 0) {
        c.handler(record, polygon.vertexPointer(0), polygon.vertexPointer(1),
                  polygon.vertexPointer(2));
      } else {
        // The polygon is the one from pass 0 and the setup is shared, so a mismatch lies in the
        // handler's rows or in the extras it uses.
        perspTriangle(record, polygon.vertexPointer(0), polygon.vertexPointer(1),
                      polygon.vertexPointer(2), c.extras, referenceFamilyEntry);
      }
      // Checked while the target still exists: it is destroyed at the end of the pass, which is
      // also why its contents are copied out.
      ASSERT_EQ(target.guardDamage(), 0);
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          pixels[pass].push_back(target.pixel(x, y));
          depths[pass].push_back(target.depth(x, y));
        }
      }
    }
    // The whole target is compared, so a stray write outside the triangle fails too, as does a
    // depth written by a handler without depth. k runs along the rows: 100 is pixel 4, 1.
    for (size_t k = 0; k < pixels[0].size(); ++k) {
      ASSERT_EQ(pixels[0][k], pixels[1][k]) << "pixel " << k % kWidth << ", " << k / kWidth;
      ASSERT_EQ(depths[0][k], depths[1][k]) << "depth " << k % kWidth << ", " << k / kWidth;
    }
  }
  // The random triangles reached both paths and the renormalisations.
  EXPECT_GT(referenceCounts.linearSpans, 100);
  EXPECT_GT(referenceCounts.exactSpans, 100);
  EXPECT_GT(referenceCounts.renormalisations, 10);
}

INSTANTIATE_TEST_SUITE_P(, PerspHandlers, ::testing::ValuesIn(kHandlers),
                         [](const ::testing::TestParamInfo<HandlerCase>& info) {
                           // Googletest needs these names to be unique and made of letters, digits
                           // and underscores, so the names in the table must keep to that.
                           return std::string(info.param.name);
                         });

}  // namespace
