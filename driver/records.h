// The records that cross the boundary between the host library and the
// driver. The host fixes every layout; each offset the driver relies on is
// pinned by a static_assert so that a layout can never drift silently.
#ifndef ZADI_DRIVER_RECORDS_H
#define ZADI_DRIVER_RECORDS_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "platform/win32_api.h"

struct Raster;
struct Image;
struct DeviceRecord;
struct PolygonRecord;
struct VertexRecord;

// x, y of the top-left corner (y downward), width, height, in raster pixels.
struct PixelRect {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

// The driver sets bit 31 of `code` when it accepts the option.
struct OpenOption {
  uint32_t code;
  int32_t value;
};

struct BitmapSource {
  HDC dc;
  HBITMAP bitmap;
};

// Control 1000: stretch a raster when it is shown.
struct StretchRequest {
  int32_t width;
  int32_t height;
  Raster* raster;
};

// The host record that copyRect reads its source Image from.
struct CopySource {
  uint8_t reserved[148];
  Image* image;
};

// ---------------------------------------------------------------------------
// Operation slots. Host-called operations use the default (cdecl) convention.

using RasterCreateFn = int32_t (*)(Raster* raster, int32_t width, int32_t height);
using RasterDestroyFn = void (*)(Raster* raster);
using RenderBeginFn = void (*)(Raster* raster, int32_t ignored);
using FillRectFn = void (*)(Raster* colourSource, PixelRect* rect);
using CopyRectFn = void (*)(CopySource* source, PixelRect* rect, int32_t x, int32_t y);
using ClearDepthRectFn = void (*)(PixelRect* rect);
using ConvertImageFn = Image* (*)(Image* source, Image* destination, int32_t flags);
using ReadBitmapFn = int32_t (*)(BitmapSource* source, int32_t flags, Image* image);
using CopyRasterToImageFn = Image* (*)(Raster* raster, Image* image);
using PrimitiveFn = int32_t (*)(PolygonRecord* polygon, int32_t backFacing);
using OneArgumentFn = void (*)(void* ignored);
using RasterShowFn = int32_t (*)(Raster* raster, PixelRect* rect, HDC dc);
using NoArgumentFn = void (*)(void);
using ColourToPixelFn = uint32_t (*)(const int32_t* colour);
using PixelToColourFn = void (*)(uint32_t value, int32_t* colour);
using ShiftAddPixelFn = int32_t (*)(int32_t a, int32_t b);
using DeviceQueryFn = int32_t (*)(int32_t code, void* out, int32_t size);
using DeviceControlFn = int32_t (*)(int32_t code, int32_t value, void* data, int32_t size);
using ReleaseBlockFn = void (*)(void** location);
using PaletteEntriesFn = int32_t (*)(int32_t start, int32_t count, uint8_t* records);
using PaletteChangedFn = void (*)(Raster* raster);
using MatchColourFn = int32_t (*)(const uint8_t* rgb);
using DeviceOpenFn = int32_t (*)(DeviceRecord* record, int32_t ignored, int32_t optionCount,
                                 OpenOption* options);
using DeviceProbeFn = int32_t (*)(int32_t ignored1, int32_t ignored2, int32_t optionCount,
                                  OpenOption* options);
using DeviceCloseFn = int32_t (*)(int32_t ignored);
using TransformVerticesFn = void (*)(VertexRecord* vertices, int32_t count, const float* matrix,
                                     Raster* raster, int32_t mode);
using OpenerFn = int32_t (*)(DeviceRecord* record);

constexpr int kPrimitiveTableSize = 64;

// The host's record of operation slots, embedded in its HostContext.
struct DeviceRecord {
  int32_t depth;                                     // 0
  int32_t reserved4;                                 // 4
  int32_t levelCount;                                // 8
  int32_t textureWidth;                              // 12
  int32_t textureHeight;                             // 16
  int32_t reserved20;                                // 20
  RasterCreateFn rasterCreate;                       // 24
  RasterDestroyFn rasterDestroy;                     // 28
  RenderBeginFn renderBegin;                         // 32
  FillRectFn fillRect;                               // 36
  CopyRectFn copyRect;                               // 40
  ClearDepthRectFn clearDepthRect;                   // 44
  void* reserved48;                                  // 48
  ConvertImageFn convertImage;                       // 52
  ReadBitmapFn readBitmap;                           // 56
  CopyRasterToImageFn copyRasterToImage;             // 60
  PrimitiveFn plainPrimitives[kPrimitiveTableSize];  // 64
  PrimitiveFn depthPrimitives[kPrimitiveTableSize];  // 320
  OneArgumentFn slot576;                             // 576
  RasterShowFn rasterShow;                           // 580
  NoArgumentFn slot584;                              // 584
  ColourToPixelFn colourToPixel;                     // 588
  PixelToColourFn pixelToColour;                     // 592
  ShiftAddPixelFn shiftAddPixel;                     // 596
  DeviceQueryFn deviceQuery;                         // 600
  DeviceControlFn deviceControl;                     // 604
  ReleaseBlockFn releaseBlock;                       // 608
  PaletteEntriesFn setPaletteEntries;                // 612
  PaletteEntriesFn getPaletteEntries;                // 616
  PaletteChangedFn paletteChanged;                   // 620
  MatchColourFn matchColour;                         // 624
  DeviceOpenFn deviceOpen;                           // 628
  DeviceProbeFn deviceProbe;                         // 632
  DeviceCloseFn deviceClose;                         // 636
  TransformVerticesFn transformVertices;             // 640
};

static_assert(offsetof(DeviceRecord, depth) == 0);
static_assert(offsetof(DeviceRecord, levelCount) == 8);
static_assert(offsetof(DeviceRecord, textureWidth) == 12);
static_assert(offsetof(DeviceRecord, textureHeight) == 16);
static_assert(offsetof(DeviceRecord, rasterCreate) == 24);
static_assert(offsetof(DeviceRecord, rasterDestroy) == 28);
static_assert(offsetof(DeviceRecord, renderBegin) == 32);
static_assert(offsetof(DeviceRecord, fillRect) == 36);
static_assert(offsetof(DeviceRecord, copyRect) == 40);
static_assert(offsetof(DeviceRecord, clearDepthRect) == 44);
static_assert(offsetof(DeviceRecord, convertImage) == 52);
static_assert(offsetof(DeviceRecord, readBitmap) == 56);
static_assert(offsetof(DeviceRecord, copyRasterToImage) == 60);
static_assert(offsetof(DeviceRecord, plainPrimitives) == 64);
static_assert(offsetof(DeviceRecord, depthPrimitives) == 320);
static_assert(offsetof(DeviceRecord, slot576) == 576);
static_assert(offsetof(DeviceRecord, rasterShow) == 580);
static_assert(offsetof(DeviceRecord, slot584) == 584);
static_assert(offsetof(DeviceRecord, colourToPixel) == 588);
static_assert(offsetof(DeviceRecord, pixelToColour) == 592);
static_assert(offsetof(DeviceRecord, shiftAddPixel) == 596);
static_assert(offsetof(DeviceRecord, deviceQuery) == 600);
static_assert(offsetof(DeviceRecord, deviceControl) == 604);
static_assert(offsetof(DeviceRecord, releaseBlock) == 608);
static_assert(offsetof(DeviceRecord, setPaletteEntries) == 612);
static_assert(offsetof(DeviceRecord, getPaletteEntries) == 616);
static_assert(offsetof(DeviceRecord, paletteChanged) == 620);
static_assert(offsetof(DeviceRecord, matchColour) == 624);
static_assert(offsetof(DeviceRecord, deviceOpen) == 628);
static_assert(offsetof(DeviceRecord, deviceProbe) == 632);
static_assert(offsetof(DeviceRecord, deviceClose) == 636);
static_assert(offsetof(DeviceRecord, transformVertices) == 640);
static_assert(sizeof(DeviceRecord) == 644);

// The host's context object, handed to _omdev.
struct HostContext {
  int32_t darkColour[3];  // 0, 4, 8: red, green, blue as 16.16 fractions
  Raster* firstRaster;    // 12
  int32_t reserved16;     // 16
  DeviceRecord device;    // 20
};

static_assert(offsetof(HostContext, darkColour) == 0);
static_assert(offsetof(HostContext, firstRaster) == 12);
static_assert(offsetof(HostContext, device) == 20);

// ---------------------------------------------------------------------------
// Rasters and images.

// imageFlags bits.
constexpr uint32_t kImageConverted = 0x1;  // pixels converted by the driver
constexpr uint32_t kImageTouched = 0x2;    // set by the image operations
constexpr uint32_t kImageRowTableStale = 0x8;
constexpr uint32_t kImageBottomUpWinG = 0x10;

struct RasterBacking;

struct Image {
  uint8_t* pixels;         // 0: row 0
  int32_t imageWidth;      // 4
  int32_t imageHeight;     // 8
  int32_t imageDepth;      // 12
  int32_t stride;          // 16: signed distance from a row to the row below
  RasterBacking* backing;  // 20
  int32_t reserved24;      // 24
  uint8_t* palette;        // 28: 256 RGB triples
  int32_t reserved32;      // 32
  int32_t reserved36;      // 36
  uint32_t imageFlags;     // 40
};

static_assert(offsetof(Image, pixels) == 0);
static_assert(offsetof(Image, imageWidth) == 4);
static_assert(offsetof(Image, imageHeight) == 8);
static_assert(offsetof(Image, imageDepth) == 12);
static_assert(offsetof(Image, stride) == 16);
static_assert(offsetof(Image, backing) == 20);
static_assert(offsetof(Image, palette) == 28);
static_assert(offsetof(Image, imageFlags) == 40);

// Driver-owned, one per raster whose storage the driver created.
struct RasterBacking {
  HDC dc;                  // memory DC (modes 2, 3); null in mode 1
  uint8_t* bits;           // first byte of pixel storage (bottom row when bottom-up)
  BITMAPINFO* bitmapInfo;  // header block (mode 1: the whole packed DIB)
  HBITMAP bitmap;          // modes 2, 3
  HGDIOBJ previousBitmap;  // what `bitmap` replaced in `dc`
  int32_t stretchWidth;    // -1, or the size rasterShow stretches to
  int32_t stretchHeight;
};

struct Raster {
  Raster* next;              // 0
  uint8_t reserved4[80];     // 4
  int32_t windowX;           // 84
  int32_t windowY;           // 88
  int32_t width;             // 92
  int32_t height;            // 96
  float scaleX;              // 100
  float scaleY;              // 104
  float nearZ;               // 108
  float farZ;                // 112
  float reserved116;         // 116
  float reserved120;         // 120
  float depthOrigin;         // 124
  float depthScale;          // 128
  uint8_t reserved132[8];    // 132
  int32_t colourValue;       // 140: DeviceColour
  int32_t colourIndex;       // 144: palette index of that colour
  uint8_t reserved148[96];   // 148
  Image* image;              // 244
  void* deviceHandle;        // 248: memory DC (modes 2, 3) or packed DIB (mode 1)
  int32_t needsStorage;      // 252
  uint8_t reserved256[264];  // 256
  int32_t projection;        // 520: 1 perspective, 2 parallel
  int32_t reserved524;       // 524
  uint8_t** rowTable;        // 528
};

static_assert(offsetof(Raster, next) == 0);
static_assert(offsetof(Raster, windowX) == 84);
static_assert(offsetof(Raster, windowY) == 88);
static_assert(offsetof(Raster, width) == 92);
static_assert(offsetof(Raster, height) == 96);
static_assert(offsetof(Raster, scaleX) == 100);
static_assert(offsetof(Raster, scaleY) == 104);
static_assert(offsetof(Raster, nearZ) == 108);
static_assert(offsetof(Raster, farZ) == 112);
static_assert(offsetof(Raster, depthOrigin) == 124);
static_assert(offsetof(Raster, depthScale) == 128);
static_assert(offsetof(Raster, colourValue) == 140);
static_assert(offsetof(Raster, colourIndex) == 144);
static_assert(offsetof(Raster, image) == 244);
static_assert(offsetof(Raster, deviceHandle) == 248);
static_assert(offsetof(Raster, needsStorage) == 252);
static_assert(offsetof(Raster, projection) == 520);
static_assert(offsetof(Raster, rowTable) == 528);

// ---------------------------------------------------------------------------
// Drawing records.

struct TextureRecord {
  int32_t reserved0;  // 0x00
  uint8_t* texels;    // 0x04: 128 x 128 palette indices, row-major
};
static_assert(offsetof(TextureRecord, texels) == 0x04);

// renderFlags bits.
constexpr uint8_t kRenderLit = 0x01;
constexpr uint8_t kRenderPerspective = 0x02;
constexpr uint8_t kRenderDithered = 0x04;
constexpr uint8_t kRenderTwoSided = 0x08;

struct MaterialRecord {
  int32_t reserved0;  // 0x00
  uint8_t opacity;    // 0x04
  uint8_t reserved5[3];
  int32_t colour;          // 0x08: colour word
  uint8_t reserved12[12];  // 0x0C
  uint8_t renderFlags;     // 0x18
  uint8_t reserved25[3];
  TextureRecord* texture;  // 0x1C
};
static_assert(offsetof(MaterialRecord, opacity) == 0x04);
static_assert(offsetof(MaterialRecord, colour) == 0x08);
static_assert(offsetof(MaterialRecord, renderFlags) == 0x18);
static_assert(offsetof(MaterialRecord, texture) == 0x1C);

// 92-byte records, consecutive in the arrays handed to transformVertices.
struct VertexRecord {
  float modelX;            // 0
  float modelY;            // 4
  float modelZ;            // 8
  float cameraX;           // 12
  float cameraY;           // 16
  float cameraDepth;       // 20 (0x14)
  int32_t x;               // 24 (0x18), 16.16
  int32_t y;               // 28 (0x1C), 16.16
  uint32_t z;              // 32 (0x20), larger is nearer
  uint8_t reserved36[12];  // 36
  uint8_t outcode;         // 48 (0x30)
  uint8_t reserved49[15];  // 49
  int32_t light;           // 64 (0x40), 16.16
  uint8_t reserved68[8];   // 68
  int32_t u;               // 76 (0x4C), 16.16
  int32_t v;               // 80 (0x50), 16.16
  uint8_t reserved84[8];   // 84
};
static_assert(offsetof(VertexRecord, modelX) == 0);
static_assert(offsetof(VertexRecord, cameraX) == 12);
static_assert(offsetof(VertexRecord, cameraY) == 16);
static_assert(offsetof(VertexRecord, cameraDepth) == 0x14);
static_assert(offsetof(VertexRecord, x) == 0x18);
static_assert(offsetof(VertexRecord, y) == 0x1C);
static_assert(offsetof(VertexRecord, z) == 0x20);
static_assert(offsetof(VertexRecord, outcode) == 0x30);
static_assert(offsetof(VertexRecord, light) == 0x40);
static_assert(offsetof(VertexRecord, u) == 0x4C);
static_assert(offsetof(VertexRecord, v) == 0x50);
static_assert(sizeof(VertexRecord) == 92);

// The vertex pointer list starts at 0x3C and is `vertexCount` long; the host
// allocates only what it needs, so it is reached through polygonVertices().
struct PolygonRecord {
  MaterialRecord* material;   // 0x00
  int32_t light;              // 0x04, 16.16
  uint8_t reserved8[50];      // 0x08
  uint8_t vertexCount;        // 0x3A
  uint8_t reserved59;         // 0x3B
  VertexRecord* vertices[1];  // 0x3C: first of `vertexCount` pointers
};
static_assert(offsetof(PolygonRecord, material) == 0x00);
static_assert(offsetof(PolygonRecord, light) == 0x04);
static_assert(offsetof(PolygonRecord, vertexCount) == 0x3A);
static_assert(offsetof(PolygonRecord, vertices) == 0x3C);

// The polygon's vertex list, without indexing past the declared one-entry array.
inline VertexRecord** polygonVertices(PolygonRecord* polygon) {
  return reinterpret_cast<VertexRecord**>(reinterpret_cast<uint8_t*>(polygon) +
                                          offsetof(PolygonRecord, vertices));
}

// Size in bytes of a polygon record holding `count` vertex pointers.
constexpr size_t polygonRecordSize(int count) {
  return offsetof(PolygonRecord, vertices) + sizeof(VertexRecord*) * (count > 1 ? count : 1);
}

// A host's polygon record with room for `count` vertex pointers, every byte
// zero; it owns its block (moved, never copied), and the record stays where
// it is for as long as the storage lives.
class PolygonStorage {
 public:
  explicit PolygonStorage(int count)
      : bytes_(new unsigned char[polygonRecordSize(count)]()),
        record_(new (bytes_.get()) PolygonRecord()) {}
  PolygonRecord* record() const { return record_; }

 private:
  std::unique_ptr<unsigned char[]> bytes_;
  PolygonRecord* record_;
};

#endif
