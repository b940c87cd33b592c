// The form of a textured span, shared by the linear and the perspective
// handlers and their span routines: lighting, sampling, screen door and depth
// test. The named forms of both families are listed at the end.
#ifndef ZADI_RENDER_TEXTURE_FORM_H
#define ZADI_RENDER_TEXTURE_FORM_H

#include "render/pixel_pass.h"

// Unlit: the texel. Flat: ShadeRow[texel], one TextureShadeTable page for the
// polygon. Smooth: the page of the running light plus the dither byte.
enum class Lighting { Unlit, Flat, Smooth };

// Nearest: the texel under the coordinates. Dithered: the coordinates moved
// by the dither byte d before the fetch, the row by d and the column by
// d ^ 0xAA. DitheredSwappedOnLinear: the same on the exact perspective path,
// the row by d ^ 0xAA and the column by d on the linear one.
enum class Sampling { Nearest, Dithered, DitheredSwappedOnLinear };

template <Lighting Light, Sampling Sample, bool ScreenDoor, DepthTest Depth,
          bool ExactRightToLeftColumnB = false>
struct TextureForm {
  static constexpr Lighting kLight = Light;
  static constexpr Sampling kSampling = Sample;
  static constexpr bool kScreenDoor = ScreenDoor;
  static constexpr DepthTest kDepth = Depth;
  static constexpr bool kHasDepth = Depth != DepthTest::None;
  static constexpr bool kJittered = Sample != Sampling::Nearest;
  // Exact right-to-left perspective routines seed their noise from the B
  // column table (screen-door routines do on both paths).
  static constexpr bool kExactRightToLeftColumnB = ExactRightToLeftColumnB;
  // The form reads a dither byte per pixel.
  static constexpr bool kNoise =
      Light == Lighting::Smooth || Sample != Sampling::Nearest || ScreenDoor;
};

// The named forms: the linear texture handlers' and the perspective span
// families', each named after its handler or family.
namespace texture_forms {
constexpr Lighting kUnlit = Lighting::Unlit, kFlat = Lighting::Flat, kSmooth = Lighting::Smooth;
constexpr Sampling kNearest = Sampling::Nearest, kDithered = Sampling::Dithered,
                   kSwapped = Sampling::DitheredSwappedOnLinear;
constexpr DepthTest kNone = DepthTest::None, kInclusive = DepthTest::Inclusive,
                    kStrict = DepthTest::Strict;

// clang-format off
namespace linear {
//                                           lighting  sampling  screen door  depth
using Unlit = TextureForm<                    kUnlit,  kNearest, false,       kNone>;
using UnlitDepth = TextureForm<               kUnlit,  kNearest, false,       kInclusive>;
using FlatLit = TextureForm<                  kFlat,   kNearest, false,       kNone>;
using FlatLitDepth = TextureForm<             kFlat,   kNearest, false,       kInclusive>;
using SmoothLit = TextureForm<                kSmooth, kNearest, false,       kNone>;
using SmoothLitDepth = TextureForm<           kSmooth, kNearest, false,       kStrict>;
using UnlitDithered = TextureForm<            kUnlit,  kDithered, false,      kNone>;
using UnlitDitheredDepth = TextureForm<       kUnlit,  kDithered, false,      kStrict>;
using FlatLitDithered = TextureForm<          kFlat,   kDithered, false,      kNone>;
using FlatLitDitheredDepth = TextureForm<     kFlat,   kDithered, false,      kStrict>;
using UnlitScreenDoor = TextureForm<          kUnlit,  kNearest, true,        kNone>;
using UnlitScreenDoorDepth = TextureForm<     kUnlit,  kNearest, true,        kStrict>;
using FlatLitScreenDoor = TextureForm<        kFlat,   kNearest, true,        kNone>;
using FlatLitScreenDoorDepth = TextureForm<   kFlat,   kNearest, true,        kStrict>;
using SmoothLitScreenDoor = TextureForm<      kSmooth, kNearest, true,        kNone>;
using SmoothLitScreenDoorDepth = TextureForm< kSmooth, kNearest, true,        kStrict>;
}  // namespace linear

namespace persp {
//                                           lighting  sampling  screen door  depth  (B table)
using Unlit = TextureForm<                    kUnlit,  kNearest, false,       kNone>;
using FlatLit = TextureForm<                  kFlat,   kNearest, false,       kNone>;
using UnlitDepth = TextureForm<               kUnlit,  kNearest, false,       kInclusive>;
using FlatLitDepth = TextureForm<             kFlat,   kNearest, false,       kInclusive>;
using SmoothLit = TextureForm<                kSmooth, kNearest, false,       kNone>;
using SmoothLitDepth = TextureForm<           kSmooth, kNearest, false,       kInclusive, true>;
using UnlitDithered = TextureForm<            kUnlit,  kSwapped, false,       kNone>;
using FlatLitDithered = TextureForm<          kFlat,   kSwapped, false,       kNone>;
using UnlitDitheredDepth = TextureForm<       kUnlit,  kDithered, false,      kInclusive>;
using FlatLitDitheredDepth = TextureForm<     kFlat,   kDithered, false,      kInclusive>;
using UnlitScreenDoor = TextureForm<          kUnlit,  kNearest, true,        kNone>;
using UnlitScreenDoorDepth = TextureForm<     kUnlit,  kNearest, true,        kStrict>;
using FlatLitScreenDoor = TextureForm<        kFlat,   kNearest, true,        kNone>;
using FlatLitScreenDoorDepth = TextureForm<   kFlat,   kNearest, true,        kStrict>;
using SmoothLitScreenDoor = TextureForm<      kSmooth, kNearest, true,        kNone>;
using SmoothLitScreenDoorDepth = TextureForm< kSmooth, kNearest, true,        kStrict>;
}  // namespace persp
// clang-format on
}  // namespace texture_forms

#endif
