// Vertex transform and projection into 16.16 screen positions and depths.
//
// Screen values are rounded to nearest by the SSE conversion, which follows
// the current rounding mode (ties to even unless the caller has changed it;
// MXCSR is never touched). A value that is NaN, infinite or outside the
// int32 range, as a Z of 0 gives without clipping, converts to 0x80000000
// (so a depth becomes 0x81000000); nothing traps while floating-point
// exceptions are masked, as they are by default.
#include "render/transform.h"

#include <emmintrin.h>

#include <cmath>

#include "render/float_bits.h"

namespace {

constexpr uint32_t kDepthBias = 0x1000000;
constexpr uint8_t kHostOutcodeBits = 0xC0;

inline int32_t roundToInt32(float value) { return _mm_cvtss_si32(_mm_set_ss(value)); }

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

inline void projectParallel(VertexRecord& v, const Transformed& t, const Projection& p) {
  v.x = roundToInt32(p.scaleX * t.x);
  v.y = roundToInt32(p.scaleY * t.y);
  v.z = static_cast<uint32_t>(roundToInt32(p.depthScale * (p.depthOrigin - t.z))) + kDepthBias;
}

// Inside is 0 <= X <= Z, 0 <= Y <= Z, nearZ <= Z <= farZ; compared as
// integers so as not to wait for floating-point compares.
inline uint8_t perspectiveOutcode(const Transformed& t, int32_t nearBits, int32_t farBits) {
  const int32_t x = static_cast<int32_t>(floatBits(t.x));
  const int32_t y = static_cast<int32_t>(floatBits(t.y));
  const int32_t z = static_cast<int32_t>(floatBits(t.z));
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

// Beyond the upper limit, NaN included: the perspective form's integer
// compares put a NaN outside too, and a projected NaN would be 0x80000000.
inline bool beyond(float value, float limit) { return value > limit || std::isnan(value); }

inline uint8_t parallelOutcode(const Transformed& t, const Projection& p) {
  uint8_t code = 0;
  if (t.z < p.nearZ) {
    code |= 0x10;
  } else if (beyond(t.z, p.farZ)) {
    code |= 0x20;
  }
  if (t.y < 0.0f) {
    code |= 0x04;
  } else if (beyond(t.y, 1.0f)) {
    code |= 0x08;
  }
  if (t.x < 0.0f) {
    code |= 0x01;
  } else if (beyond(t.x, 1.0f)) {
    code |= 0x02;
  }
  return code;
}

// The perspective forms, four lanes at a time: lane 0 X, 1 Y, 2 Z, 3 unused.
// Each lane is computed in the same order and precision as the scalar form.
struct PerspectiveLanes {
  __m128 row0, row1, row2, row3;  // matrix rows without column 3
  __m128 scale;                   // -scaleX, -scaleY, depthScale, 0
  __m128 origin;                  // 0, 0, depthOrigin, 0
  __m128i bias;                   // 0, 0, 0x1000000, 0
};

inline PerspectiveLanes perspectiveLanes(const float* m, const Projection& p) {
  return {_mm_setr_ps(m[0], m[1], m[2], 0.0f),
          _mm_setr_ps(m[4], m[5], m[6], 0.0f),
          _mm_setr_ps(m[8], m[9], m[10], 0.0f),
          _mm_setr_ps(m[12], m[13], m[14], 0.0f),
          _mm_setr_ps(-p.scaleX, -p.scaleY, p.depthScale, 0.0f),
          _mm_setr_ps(0.0f, 0.0f, p.depthOrigin, 0.0f),
          _mm_setr_epi32(0, 0, static_cast<int32_t>(kDepthBias), 0)};
}

inline __m128 transformLanes(const VertexRecord& v, const PerspectiveLanes& l) {
  __m128 sum = _mm_mul_ps(_mm_set1_ps(v.modelX), l.row0);
  sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(v.modelY), l.row1));
  sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(v.modelZ), l.row2));
  return _mm_add_ps(sum, l.row3);
}

// x, y, z from (X, Y, Z) with r = 1 / Z: (0 - X) x -scaleX is scaleX x X
// exactly, so one subtraction forms depthOrigin - Z in lane 2 alone.
inline void projectLanes(VertexRecord& v, __m128 camera, __m128 zLanes, const PerspectiveLanes& l) {
  const __m128 r = _mm_div_ps(_mm_set1_ps(1.0f), zLanes);
  const __m128 screen = _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(l.origin, camera), l.scale), r);
  const __m128i fixed = _mm_add_epi32(_mm_cvtps_epi32(screen), l.bias);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(&v.x), fixed);
  v.z = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(fixed, 0xAA)));
}

// Bits 0 to 3 of the outcode where Z's bit pattern is not negative: the
// integer compares (0 > X, X > Z, 0 > Y, Y > Z) on the bit patterns.
inline uint32_t sideBits(__m128i bits, __m128i zBits) {
  const __m128i left = _mm_unpacklo_epi32(_mm_setzero_si128(), bits);  // 0, X, 0, Y
  const __m128i right = _mm_unpacklo_epi32(bits, zBits);               // X, Z, Y, Z
  return static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(left, right))));
}

}  // namespace

void transformVertices(VertexRecord* vertices, int32_t count, const float* matrix, Raster* raster,
                       int32_t mode) {
  if (count <= 0) return;
  const Projection p{raster->scaleX, raster->scaleY,      raster->nearZ,
                     raster->farZ,   raster->depthOrigin, raster->depthScale};
  const bool perspective = raster->projection == 1;
  const bool clip = (mode & 0xFF) == 2;
  VertexRecord* const end = vertices + count;

  if (perspective && clip) {
    const int32_t nearBits = static_cast<int32_t>(floatBits(p.nearZ));
    const int32_t farBits = static_cast<int32_t>(floatBits(p.farZ));
    const PerspectiveLanes lanes = perspectiveLanes(matrix, p);
    for (VertexRecord* v = vertices; v != end; ++v) {
      const __m128 camera = transformLanes(*v, lanes);
      const __m128 zLanes = _mm_shuffle_ps(camera, camera, 0xAA);
      _mm_storel_pi(reinterpret_cast<__m64*>(&v->cameraX), camera);
      _mm_store_ss(&v->cameraDepth, zLanes);
      const __m128i bits = _mm_castps_si128(camera);
      const __m128i zBits = _mm_castps_si128(zLanes);
      const int32_t z = _mm_cvtsi128_si32(zBits);
      uint32_t code;
      if (z >= 0) {
        // With Z's pattern not negative no compare needs its operands exchanged.
        code = sideBits(bits, zBits);
        if (z < nearBits) {
          code |= 0x10;
        } else if (farBits < z) {
          code |= 0x20;
        }
      } else {
        float lanes4[4];
        _mm_storeu_ps(lanes4, camera);
        code = perspectiveOutcode({lanes4[0], lanes4[1], lanes4[2]}, nearBits, farBits);
      }
      v->outcode = static_cast<uint8_t>((v->outcode & kHostOutcodeBits) | code);
      if (code == 0) projectLanes(*v, camera, zLanes, lanes);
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
    const PerspectiveLanes lanes = perspectiveLanes(matrix, p);
    for (VertexRecord* v = vertices; v != end; ++v) {
      const __m128 camera = transformLanes(*v, lanes);
      const __m128 zLanes = _mm_shuffle_ps(camera, camera, 0xAA);
      v->outcode &= kHostOutcodeBits;
      projectLanes(*v, camera, zLanes, lanes);
      _mm_store_ss(&v->cameraDepth, zLanes);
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
