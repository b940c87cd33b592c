// The smoke scene: flat, smooth and depth-tested polygons, a line and a
// perspective-textured quad, drawn through the DeviceRecord's slots alone.
// The Windows smoke host draws it with ZADI8Z20.DLL and compares what its
// window shows with the raster and palette that the Linux build draws for
// the same scene (the reference).
#ifndef ZADI_HOST_LIB_SMOKE_SCENE_H
#define ZADI_HOST_LIB_SMOKE_SCENE_H

#include <cstdint>
#include <vector>

#include "driver/records.h"

constexpr int32_t kSmokeWidth = 128;
constexpr int32_t kSmokeHeight = 64;
// Where the raster sits in the window it is shown in; also its dither phase.
constexpr int32_t kSmokeWindowX = 4;
constexpr int32_t kSmokeWindowY = 3;

// What a device drew: the driver's palette as the open left it, the
// raster's palette indices, row 0 first, and the palette they were drawn
// with; palettes are 256 entries of red, green, blue.
struct SmokePicture {
  uint8_t openPalette[256 * 3] = {};
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> indices;
  uint8_t palette[256 * 3] = {};

  // The colour the display shows for pixel (x, y), as 0x00RRGGBB.
  uint32_t colourAt(int32_t x, int32_t y) const;
};

// The driver's 256 palette entries, through getPaletteEntries.
bool readDevicePalette(DeviceRecord* device, uint8_t* rgb);

// Loads the scene's palette into the driver's entries 10 to 245 (a colour
// cube and a grey ramp, so that the picture does not depend on what the
// open captured), sets the raster up as the scene wants it (its window
// position, a parallel projection at one pixel per unit, the background
// colour) and draws the scene into it. The
// raster must have been created by the device's rasterCreate at
// kSmokeWidth x kSmokeHeight. Returns the number of primitives drawn.
int drawSmokeScene(DeviceRecord* device, Raster* raster);

// The raster's pixels (through its Image) and the device's palette; the
// open palette is left as it is.
bool captureSmokePicture(DeviceRecord* device, const Raster* raster, SmokePicture* picture);

// The reference as a text file: "zadi-smoke-reference WIDTH HEIGHT", the
// open palette, the drawing palette, then the indices row by row.
bool writeSmokePicture(const char* path, const SmokePicture& picture);
bool readSmokePicture(const char* path, SmokePicture* picture);

#endif
