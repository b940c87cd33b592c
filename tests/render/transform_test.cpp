// transformVertices: the matrix, outcodes, projection, rounding and what
// each mode writes.
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "render/transform.h"
#include "tests/support/render_fixture.h"

namespace {

constexpr int32_t kUntouched = 0x5A5A5A5A;
constexpr float kUntouchedFloat = 12345.0f;

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

VertexRecord modelVertex(float x, float y, float z, uint8_t outcode = 0) {
  VertexRecord v{};
  v.modelX = x;
  v.modelY = y;
  v.modelZ = z;
  v.cameraX = v.cameraY = v.cameraDepth = kUntouchedFloat;
  v.x = v.y = kUntouched;
  v.z = static_cast<uint32_t>(kUntouched);
  v.outcode = outcode;
  return v;
}

Raster camera(int32_t projection) {
  Raster r{};
  r.projection = projection;
  r.scaleX = 65536.0f * 320;
  r.scaleY = 65536.0f * 240;
  r.nearZ = 1.0f;
  r.farZ = 100.0f;
  r.depthOrigin = 0.0f;
  r.depthScale = 1.0f;
  return r;
}

class Transform : public RenderTest {};

TEST_F(Transform, PerspectiveProjectsWithOneReciprocal) {
  Raster r = camera(1);
  r.depthOrigin = 50.0f;
  r.depthScale = 1000.0f;
  VertexRecord v = modelVertex(1.0f, 0.0f, 2.0f);  // X = Z / 2, Y = 0
  transformVertices(&v, 1, kIdentity, &r, 2);
  EXPECT_EQ(v.outcode, 0);
  EXPECT_EQ(v.x, 160 * 65536);
  EXPECT_EQ(v.y, 0);
  EXPECT_EQ(v.z, static_cast<uint32_t>(1000 * 48 / 2) + 0x1000000u);
  EXPECT_EQ(v.cameraX, 1.0f);
  EXPECT_EQ(v.cameraY, 0.0f);
  EXPECT_EQ(v.cameraDepth, 2.0f);
}

TEST_F(Transform, MatrixIsAppliedToTheRowVector) {
  // X = 2x + 3y + 5z + 7, Y = -x + 4z - 1, Z = y + z + 10; column 3 unread.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float m[16] = {2, -1, 0, nan, 3, 0, 1, nan, 5, 4, 1, nan, 7, -1, 10, nan};
  Raster r = camera(2);
  r.scaleX = r.scaleY = 1.0f;
  r.farZ = 1000.0f;
  VertexRecord v = modelVertex(1.0f, 2.0f, 3.0f);
  transformVertices(&v, 1, m, &r, 0);
  EXPECT_EQ(v.cameraX, 2.0f + 6.0f + 15.0f + 7.0f);
  EXPECT_EQ(v.cameraDepth, 2.0f + 3.0f + 10.0f);
  EXPECT_EQ(v.y, -1 + 12 - 1);
}

struct OutcodeCase {
  const char* name;
  float x, y, z;
  uint8_t code;
};

// Identity matrix, near 1, far 100: inside is 0 <= X <= Z, 0 <= Y <= Z.
TEST_F(Transform, PerspectiveOutcodes) {
  const OutcodeCase cases[] = {
      {"inside", 1, 1, 2, 0x00},
      {"on the limits", 0, 2, 2, 0x00},
      {"at nearZ", 1, 0.5f, 1, 0x00},
      {"at farZ", 100, 100, 100, 0x00},
      {"near, no far test, X and Y beyond Z", 1, 1, 0.5f, 0x1A},
      {"far", 1, 1, 200, 0x20},
      {"left", -1, 1, 2, 0x01},
      {"right", 2.5f, 1, 2, 0x02},
      {"above", 1, -0.001f, 2, 0x04},
      {"below", 1, 3, 2, 0x08},
      {"negative Z", 1, 1, -1, 0x1A},
      {"both negative, X below Z", -2, 0, -1, 0x19},
      {"both negative, X above Z", -0.5f, 0, -1, 0x1B},
      {"both negative, Y above Z", 0, -0.5f, -1, 0x1E},
      {"both negative, Y below Z", 0, -2, -1, 0x16},
  };
  for (const OutcodeCase& k : cases) {
    SCOPED_TRACE(k.name);
    Raster r = camera(1);
    VertexRecord v = modelVertex(k.x, k.y, k.z, 0xC5);
    transformVertices(&v, 1, kIdentity, &r, 2);
    EXPECT_EQ(v.outcode, 0xC0 | k.code);  // bits 6 and 7 are the host's
    EXPECT_EQ(v.cameraDepth, k.z);
    if (k.code) {
      EXPECT_EQ(v.x, kUntouched);
      EXPECT_EQ(v.y, kUntouched);
      EXPECT_EQ(v.z, static_cast<uint32_t>(kUntouched));
    } else {
      EXPECT_NE(v.x, kUntouched);
    }
  }
}

// -0.0 counts as below zero in the perspective test, not in the parallel one.
TEST_F(Transform, NegativeZeroIsOutsideOnlyUnderPerspective) {
  // Every product and the offset are -0.0, so X = Y = -0.0.
  const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, -0.0f, -0.0f, 1, 0, -0.0f, -0.0f, 0, 0};
  Raster perspective = camera(1);
  VertexRecord v = modelVertex(-0.0f, -0.0f, 0.5f);
  transformVertices(&v, 1, m, &perspective, 2);
  ASSERT_TRUE(std::signbit(v.cameraX));
  EXPECT_EQ(v.outcode, 0x01 | 0x04 | 0x10);

  Raster parallel = camera(2);
  parallel.nearZ = 0.0f;
  v = modelVertex(-0.0f, -0.0f, 0.5f);
  transformVertices(&v, 1, m, &parallel, 2);
  EXPECT_EQ(v.outcode, 0);
}

// A Z of -0.0 is below +0.0 as a bit pattern: X = Y = +0.0 count as beyond
// it, where the float compares would see them equal.
TEST_F(Transform, NegativeZeroDepthIsBelowPositiveZero) {
  // X and Y sum to +0.0; every term of Z is -0.0.
  const float m[16] = {1, 0, -0.0f, 0, 0, 1, -0.0f, 0, 0, 0, 1, 0, 0, 0, -0.0f, 0};
  Raster r = camera(1);
  r.nearZ = -1.0f;  // so that only the side tests can set bits
  VertexRecord v = modelVertex(0.0f, 0.0f, -0.0f);
  transformVertices(&v, 1, m, &r, 2);
  ASSERT_TRUE(std::signbit(v.cameraDepth));
  ASSERT_FALSE(std::signbit(v.cameraX));
  ASSERT_FALSE(std::signbit(v.cameraY));
  EXPECT_EQ(v.outcode, 0x02 | 0x08);
}

// Parallel: 0 <= X <= 1, 0 <= Y <= 1, each axis one bit at most.
TEST_F(Transform, ParallelOutcodes) {
  const OutcodeCase cases[] = {
      {"inside", 0.5f, 1.0f, 2, 0x00},        {"on the limits", 0.0f, 0.0f, 1, 0x00},
      {"at farZ", 1.0f, 0.0f, 100, 0x00},     {"near", 0.5f, 0.5f, 0.5f, 0x10},
      {"far", 0.5f, 0.5f, 101, 0x20},         {"left, below", -0.5f, 1.5f, 2, 0x09},
      {"right, above", 1.5f, -0.5f, 2, 0x06},
  };
  for (const OutcodeCase& k : cases) {
    SCOPED_TRACE(k.name);
    Raster r = camera(2);
    VertexRecord v = modelVertex(k.x, k.y, k.z, 0xC5);
    transformVertices(&v, 1, kIdentity, &r, 0x102);  // only the low byte of mode counts
    EXPECT_EQ(v.outcode, 0xC0 | k.code);
    EXPECT_EQ(v.cameraX, k.x);
    EXPECT_EQ(v.cameraY, k.y);
    EXPECT_EQ(v.x == kUntouched, k.code != 0);
  }
}

TEST_F(Transform, RoundsToNearestEven) {
  struct Case {
    float value;
    int32_t rounded;
  } cases[] = {{2.5f, 2},  {3.5f, 4},  {-2.5f, -2}, {-3.5f, -4}, {2.49f, 2},
               {2.51f, 3}, {-0.5f, 0}, {0.5f, 0},   {1.5f, 2},   {1e9f, 1000000000}};
  // Parallel (any projection other than 1), and perspective at Z = 1.
  for (int32_t projection : {3, 1}) {
    Raster r = camera(projection);
    r.scaleX = r.scaleY = 1.0f;
    const float z = projection == 1 ? 1.0f : 0.0f;
    for (const Case& k : cases) {
      SCOPED_TRACE(testing::Message() << "projection " << projection << " value " << k.value);
      VertexRecord v = modelVertex(k.value, k.value, z);
      r.depthOrigin = k.value + z;
      transformVertices(&v, 1, kIdentity, &r, 0);
      EXPECT_EQ(v.x, k.rounded);
      EXPECT_EQ(v.y, k.rounded);
      EXPECT_EQ(v.z, static_cast<uint32_t>(k.rounded) + 0x1000000u);
    }
  }
}

TEST_F(Transform, DepthOriginAtZGivesTheBiasExactly) {
  for (int32_t projection : {1, 2}) {
    SCOPED_TRACE(projection);
    Raster r = camera(projection);
    r.depthOrigin = 0.75f;
    r.depthScale = 123456.0f;
    VertexRecord v = modelVertex(0.25f, 0.25f, 0.75f);
    transformVertices(&v, 1, kIdentity, &r, 2);
    ASSERT_EQ(v.outcode, 0x10);  // nearer than nearZ 1
    r.nearZ = 0.5f;
    transformVertices(&v, 1, kIdentity, &r, 2);
    ASSERT_EQ(v.outcode, 0);
    EXPECT_EQ(v.z, 0x1000000u);
  }
}

// Without clipping every vertex is projected, the clip bits are cleared, and
// perspective leaves cameraX and cameraY alone, parallel cameraY.
TEST_F(Transform, WithoutClippingWritesTheModesFields) {
  Raster perspective = camera(1);
  VertexRecord v = modelVertex(-4.0f, 8.0f, 200.0f, 0xFF);  // outside on three sides
  transformVertices(&v, 1, kIdentity, &perspective, 0);
  EXPECT_EQ(v.outcode, 0xC0);
  EXPECT_EQ(v.cameraX, kUntouchedFloat);
  EXPECT_EQ(v.cameraY, kUntouchedFloat);
  EXPECT_EQ(v.cameraDepth, 200.0f);
  const float r = 1.0f / 200.0f;
  EXPECT_EQ(v.x, static_cast<int32_t>(std::lrint(perspective.scaleX * -4.0f * r)));
  EXPECT_EQ(v.y, static_cast<int32_t>(std::lrint(perspective.scaleY * 8.0f * r)));
  EXPECT_NEAR(v.x, 65536.0 * 320 * -4 / 200, 1.0);

  Raster parallel = camera(2);
  v = modelVertex(-4.0f, 8.0f, 200.0f, 0x3F);
  transformVertices(&v, 1, kIdentity, &parallel, 0);
  EXPECT_EQ(v.outcode, 0x00);
  EXPECT_EQ(v.cameraX, -4.0f);
  EXPECT_EQ(v.cameraY, kUntouchedFloat);
  EXPECT_EQ(v.cameraDepth, 200.0f);
  EXPECT_EQ(v.x, static_cast<int32_t>(65536.0f * 320 * -4));
}

// A Z of 0 without clipping divides by zero: the values are defined, not
// trapped: 0x80000000 for anything not representable.
TEST_F(Transform, ZeroDepthGivesTheIndefiniteValue) {
  Raster r = camera(1);
  VertexRecord v = modelVertex(1.0f, 0.0f, 0.0f);
  transformVertices(&v, 1, kIdentity, &r, 0);
  EXPECT_EQ(v.x, INT32_MIN);  // +infinity
  EXPECT_EQ(v.y, INT32_MIN);  // 0 x infinity is NaN
  EXPECT_EQ(v.z, 0x81000000u);
}

uint16_t x87ControlWord() {
  uint16_t word;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

TEST_F(Transform, CountOfZeroChangesNothingAndSettingsSurvive) {
  Raster r = camera(1);
  std::vector<VertexRecord> vertices(3, modelVertex(1, 1, 2, 0x12));
  std::vector<VertexRecord> before = vertices;
  const unsigned mxcsr = _mm_getcsr() & ~0x3Fu;  // without the sticky exception flags
  const uint16_t control = x87ControlWord();
  for (int32_t count : {0, -5}) {
    transformVertices(vertices.data(), count, kIdentity, &r, 2);
    EXPECT_EQ(std::memcmp(vertices.data(), before.data(), sizeof(VertexRecord) * 3), 0);
  }
  for (int32_t mode : {0, 2}) {
    for (int32_t projection : {1, 2}) {
      r.projection = projection;
      transformVertices(vertices.data(), 3, kIdentity, &r, mode);
    }
  }
  EXPECT_EQ(_mm_getcsr() & ~0x3Fu, mxcsr);
  EXPECT_EQ(x87ControlWord(), control);
}

TEST_F(Transform, StepsThroughConsecutiveRecords) {
  Raster r = camera(2);
  r.scaleX = r.scaleY = 100.0f;
  std::vector<VertexRecord> vertices = {modelVertex(0.1f, 0.2f, 2), modelVertex(2.0f, 0.5f, 2),
                                        modelVertex(0.3f, 0.4f, 2)};
  transformVertices(vertices.data(), 3, kIdentity, &r, 2);
  EXPECT_EQ(vertices[0].x, 10);
  EXPECT_EQ(vertices[1].outcode, 0x02);
  EXPECT_EQ(vertices[1].x, kUntouched);
  EXPECT_EQ(vertices[2].y, 40);
}

}  // namespace
