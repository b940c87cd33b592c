// Vertex transform and projection into 16.16 screen positions and depths.
//
// Screen values are rounded to nearest by the SSE conversion, which follows
// the current rounding mode (ties to even unless the caller has changed it;
// MXCSR is never touched). A value that is NaN, infinite or outside the
// int32 range, as a Z of 0 gives without clipping, converts to 0x80000000
// (so a depth becomes 0x81000000); nothing traps while floating-point
// exceptions are masked, as they are by default.
#include "render/transform.h"

#include <xmmintrin.h>

#include <cstring>

namespace {

constexpr uint32_t kDepthBias = 0x1000000;
constexpr uint8_t kHostOutcodeBits = 0xC0;

inline int32_t roundToInt32(float value) { return _mm_cvtss_si32(_mm_set_ss(value)); }

inline int32_t floatBits(float value) {
  int32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// a < b on the bit patterns as signed integers, the operands exchanged when
// both are negative: the float order for ordinary values, with -0.0 below 0.
inline bool bitsLess(int32_t a, int32_t b) { return (a & b) < 0 ? b < a : a < b; }

struct Transformed {
  float x, y, z;
};

inline Transformed transformPoint(const VertexRecord& v, const float* m) {
  return {v.modelX * m[0] + v.modelY * m[4] + v.modelZ * m[8] + m[12],
          v.modelX * m[1] + v.modelY * m[5] + v.modelZ * m[9] + m[13],
          v.modelX * m[2] + v.modelY * m[6] + v.modelZ * m[10] + m[14]};
}

struct Projection {
  float scaleX, scaleY, nearZ, farZ, depthOrigin, depthScale;
};

inline void projectPerspective(VertexRecord& v, const Transformed& t, const Projection& p) {
  const float r = 1.0f / t.z;
  v.x = roundToInt32(p.scaleX * t.x * r);
  v.y = roundToInt32(p.scaleY * t.y * r);
  v.z = static_cast<uint32_t>(roundToInt32(p.depthScale * (p.depthOrigin - t.z) * r)) + kDepthBias;
}

inline void projectParallel(VertexRecord& v, const Transformed& t, const Projection& p) {
  v.x = roundToInt32(p.scaleX * t.x);
  v.y = roundToInt32(p.scaleY * t.y);
  v.z = static_cast<uint32_t>(roundToInt32(p.depthScale * (p.depthOrigin - t.z))) + kDepthBias;
}

// Inside is 0 <= X <= Z, 0 <= Y <= Z, nearZ <= Z <= farZ; compared as
// integers so as not to wait for floating-point compares.
inline uint8_t perspectiveOutcode(const Transformed& t, int32_t nearBits, int32_t farBits) {
  const int32_t x = floatBits(t.x);
  const int32_t y = floatBits(t.y);
  const int32_t z = floatBits(t.z);
  uint8_t code = 0;
  if (bitsLess(z, nearBits)) {
    code |= 0x10;
  } else if (bitsLess(farBits, z)) {
    code |= 0x20;
  }
  if (y < 0) code |= 0x04;
  if (bitsLess(z, y)) code |= 0x08;
  if (x < 0) code |= 0x01;
  if (bitsLess(z, x)) code |= 0x02;
  return code;
}

inline uint8_t parallelOutcode(const Transformed& t, const Projection& p) {
  uint8_t code = 0;
  if (t.z < p.nearZ) {
    code |= 0x10;
  } else if (t.z > p.farZ) {
    code |= 0x20;
  }
  if (t.y < 0.0f) {
    code |= 0x04;
  } else if (t.y > 1.0f) {
    code |= 0x08;
  }
  if (t.x < 0.0f) {
    code |= 0x01;
  } else if (t.x > 1.0f) {
    code |= 0x02;
  }
  return code;
}

}  // namespace

void transformVertices(VertexRecord* vertices, int32_t count, const float* matrix,
                       Raster* raster, int32_t mode) {
  if (count <= 0) return;
  const Projection p{raster->scaleX,   raster->scaleY,      raster->nearZ,
                     raster->farZ,     raster->depthOrigin, raster->depthScale};
  const bool perspective = raster->projection == 1;
  const bool clip = (mode & 0xFF) == 2;
  VertexRecord* const end = vertices + count;

  if (perspective && clip) {
    const int32_t nearBits = floatBits(p.nearZ);
    const int32_t farBits = floatBits(p.farZ);
    for (VertexRecord* v = vertices; v != end; ++v) {
      const Transformed t = transformPoint(*v, matrix);
      v->cameraX = t.x;
      v->cameraY = t.y;
      v->cameraDepth = t.z;
      const uint8_t code = perspectiveOutcode(t, nearBits, farBits);
      v->outcode = static_cast<uint8_t>((v->outcode & kHostOutcodeBits) | code);
      if (code == 0) projectPerspective(*v, t, p);
    }
  } else if (clip) {
    for (VertexRecord* v = vertices; v != end; ++v) {
      const Transformed t = transformPoint(*v, matrix);
      const uint8_t code = parallelOutcode(t, p);
      v->outcode = static_cast<uint8_t>((v->outcode & kHostOutcodeBits) | code);
      v->cameraX = t.x;
      v->cameraY = t.y;
      v->cameraDepth = t.z;
      if (code == 0) projectParallel(*v, t, p);
    }
  } else if (perspective) {
    for (VertexRecord* v = vertices; v != end; ++v) {
      const Transformed t = transformPoint(*v, matrix);
      v->outcode &= kHostOutcodeBits;
      projectPerspective(*v, t, p);
      v->cameraDepth = t.z;
    }
  } else {
    for (VertexRecord* v = vertices; v != end; ++v) {
      const Transformed t = transformPoint(*v, matrix);
      v->outcode &= kHostOutcodeBits;
      projectParallel(*v, t, p);
      v->cameraX = t.x;
      v->cameraDepth = t.z;
    }
  }
}
