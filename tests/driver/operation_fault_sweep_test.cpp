// One sweep over every operation after the open that allocates or calls the
// platform: each of its allocations, then each of its platform calls, made to
// fail in turn on a freshly opened device. The operation must answer as such
// a failure should make it answer, leave the device answering the next good
// call as usual, and, once its rasters are destroyed and the device closed,
// leave no block and no platform object behind.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "colour/match.h"
#include "driver/codes.h"
#include "host/lib/host.h"
#include "tests/driver/driver_fixture.h"
#include "tests/support/driver_library.h"
#include "tests/support/test_host.h"

namespace {

// The machine and device a row's operation runs on.
struct Machine {
  const char* name;
  int bits;
  int palette;
  const char* device;
  std::vector<OpenOption> options;
};

const Machine kDibSection = {"8 bits, DIB section", 8, 1, "MSWindows", {}};
const Machine kMemoryDib = {"8 bits, memory DIB", 8, 1, "MSWindows", {{kOptionForceMemoryDib, 0}}};
const Machine kWinG = {"8 bits, WinG", 8, 1, "MSWindowsWinG", {}};
// Without a palette device a memory DIB's colour table holds colours, which
// paletteChanged rewrites.
const Machine kTrueColourMemoryDib = {"24 bits as 8, memory DIB",
                                      24,
                                      0,
                                      "MSWindows",
                                      {{kOptionForceMemoryDib, 0}, {kOptionRequestDepth, 8}}};

// A frame of our host library, which loads the driver library as a host
// does: its allocations are the loaded library's own, out of this sweep's
// reach (the other rows reach the same operations), its platform calls are
// the simulated machine's.
struct HostLibraryFrame {
  zhost::Device device;
  std::unique_ptr<zhost::Raster> raster;
  std::unique_ptr<zhost::Window> window;
  zhost::Scene scene;
  zhost::Mesh square;
  zhost::Camera camera;
};

// What one row's operation works on; made anew for every failure point.
struct World {
  TestHost host;
  HostRaster* raster = nullptr;
  HWND window = nullptr;
  HDC windowDc = nullptr;
  std::vector<uint8_t> sourcePixels;
  uint8_t sourcePalette[256 * 3] = {};
  Image source = {};
  Image destination = {};
  int32_t convertFlags = 0;
  HDC memoryDc = nullptr;
  HBITMAP bitmap = nullptr;
  int32_t readFlags = 0;
  Image image = {};  // what readBitmap fills
  uint8_t imagePalette[256 * 3] = {};
  std::unique_ptr<HostLibraryFrame> frame;

  DeviceRecord& device() { return *host.device(); }
};

struct Fault {
  enum Kind { kNone, kAllocation, kCall } kind = kNone;
  int nth = 0;
  std::string function;
};

constexpr int kEvery = INT32_MAX;

// A row of the sweep. `run` gives the operation's result (for matchColour and
// paletteChanged, 1 when the entry it chose is a nearest one, else 0).
// `goodResult` is what it gives without a failure. A failure of one of its
// first `failingAllocations` allocations (kEvery: of any) makes it give 0, and
// so does a failure of any call named in `reportedCalls`; any other failure
// changes nothing it answers (the allocations past the first ones are the
// colour matcher's splits, which fall back on the unsplit leaf). `verify`
// checks what else the failure leaves.
struct Row {
  const char* name;
  const Machine* machine;
  void (*prepare)(World&);
  int32_t (*run)(World&);
  int32_t goodResult;
  int failingAllocations;
  std::vector<std::string> reportedCalls;
  void (*verify)(World&, const Fault&, bool reported);
};

// --- what the rows do ---------------------------------------------------------

void nothingToPrepare(World&) {}
void nothingToVerify(World&, const Fault&, bool) {}

constexpr int32_t kRasterSize = 32;

void makeRaster(World& w) {
  w.raster = w.host.createRaster(kRasterSize, kRasterSize);
  ASSERT_NE(w.raster, nullptr);
}

void makeRasterAndWindow(World& w) {
  makeRaster(w);
  w.window = winsimCreateWindow(2 * kRasterSize, 2 * kRasterSize);
  w.windowDc = GetDC(w.window);
  ASSERT_NE(w.windowDc, nullptr);
}

void makeStretchedRasterAndWindow(World& w) {
  makeRasterAndWindow(w);
  StretchRequest request = {2 * kRasterSize, 2 * kRasterSize, &w.raster->raster};
  ASSERT_EQ(w.host.control(kControlStretch, 0, &request, sizeof request), 1);
}

int32_t showRaster(World& w) {
  PixelRect rect = {0, 0, kRasterSize, kRasterSize};
  return w.device().rasterShow(&w.raster->raster, &rect, w.windowDc);
}

// Depth buffering off with a raster in the list, so that turning it on
// allocates a ZBuffer.
void depthOffWithRaster(World& w) {
  makeRaster(w);
  ASSERT_EQ(w.host.control(kControlDepthBuffering, 0), 1);
}

int32_t depthOn(World& w) { return w.host.control(kControlDepthBuffering, 1); }

void depthStaysOffWhenRefused(World& w, const Fault&, bool reported) {
  if (!reported) return;
  EXPECT_EQ(driverState.zBufferEnabled, 0);
  EXPECT_EQ(driverState.zBuffer, nullptr);
  int32_t enabled = -1;
  ASSERT_EQ(w.host.query(kQueryDepthBuffering, &enabled), 1);
  EXPECT_EQ(enabled, 0);
}

// Eight entry records (red, green, blue, ignored) for entries 100 to 107.
uint8_t kPaletteRecords[4 * 8] = {40, 200, 0,   9,   60, 185, 7,   9,  80, 170, 14,
                                  9,  100, 155, 21,  9,  120, 140, 28, 9,  140, 125,
                                  35, 9,   160, 110, 42, 9,   180, 95, 49, 9};

int32_t setEightEntries(World& w) { return w.device().setPaletteEntries(100, 8, kPaletteRecords); }

int32_t setNoEntries(World& w) { return w.device().setPaletteEntries(0, 0, nullptr); }
int32_t sineShadingOn(World& w) { return w.host.control(kControlSineShading, 1); }
int32_t rebuildShades(World& w) { return w.host.control(kControlRebuildShades, 0); }
int32_t kneeAtAThird(World& w) {
  float knee = 1.0f / 3.0f;
  return w.host.control(kControlShadeKnee, 0, &knee, sizeof knee);
}

std::vector<uint8_t> shadeTables() {
  constexpr size_t kShadeBytes = 4640, kTextureShadeBytes = 8192;
  std::vector<uint8_t> bytes(kShadeBytes + kTextureShadeBytes);
  std::memcpy(bytes.data(), driverState.shadeTable, kShadeBytes);
  std::memcpy(bytes.data() + kShadeBytes, driverState.textureShadeTable, kTextureShadeBytes);
  return bytes;
}

// The tables a rebuild of this row made without a failure.
std::vector<uint8_t> gCleanTables;

// A failed split costs one query its split: that query is answered from the
// unsplit leaf, which may name another of the equally near entries (the
// matchColour row checks that it is a nearest one), and the rest of the tables
// come out as without the failure. Only without the first block, the tree's
// root, has the matcher no candidates, and then every entry is 255.
void tablesAsWithoutFailure(World&, const Fault& fault, bool) {
  if (fault.kind == Fault::kNone) {
    gCleanTables = shadeTables();
    return;
  }
  const std::vector<uint8_t> tables = shadeTables();
  if (fault.kind == Fault::kAllocation && fault.nth == 1) {
    EXPECT_EQ(tables, std::vector<uint8_t>(tables.size(), 255));
  } else {
    ASSERT_EQ(tables.size(), gCleanTables.size());
    size_t differing = 0;
    for (size_t i = 0; i < tables.size(); ++i) differing += tables[i] != gCleanTables[i];
    EXPECT_LE(differing, 1u);
  }
}

// The entries reach the palette arrays whatever fails in the rebuild.
void entriesAndTablesAreSet(World& w, const Fault& fault, bool reported) {
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(driverState.PaletteRed[100 + i], kPaletteRecords[4 * i]);
    EXPECT_EQ(driverState.PaletteGreen[100 + i], kPaletteRecords[4 * i + 1]);
    EXPECT_EQ(driverState.PaletteBlue[100 + i], kPaletteRecords[4 * i + 2]);
  }
  tablesAsWithoutFailure(w, fault, reported);
}

// Whether entry `index` is at the least distance from `rgb` of all the
// matchable entries.
bool isNearest(const uint8_t* rgb, int32_t index) {
  if (index < 0 || index > 255) return false;
  auto distance = [rgb](int32_t k) {
    const DecodedColour c = decodedPaletteColour(static_cast<uint8_t>(k));
    const int32_t r = rgb[0] - c.red, g = rgb[1] - c.green, b = rgb[2] - c.blue;
    return r * r + g * g + b * b;
  };
  int32_t least = INT32_MAX;
  for (int32_t k = 0; k < 256; ++k) {
    if ((driverState.MatchableEntries[k / 32] >> (k % 32)) & 1u) {
      least = std::min(least, distance(k));
    }
  }
  return distance(index) == least;
}

// A query whose path through the fresh tree splits at every level.
int32_t matchOneColour(World& w) {
  const uint8_t rgb[3] = {30, 140, 220};
  return isNearest(rgb, w.device().matchColour(rgb)) ? 1 : 0;
}

// The fill colour paletteChanged matches, from an 8-bit device colour.
void rasterWithFillColour(World& w) {
  makeRaster(w);
  const int32_t colour[3] = {0x3000, 0x9000, 0xD000};
  w.raster->raster.colourValue = static_cast<int32_t>(w.device().colourToPixel(colour));
  w.raster->raster.colourIndex = -1;
}

int32_t paletteChanged(World& w) {
  w.raster->raster.colourIndex = -1;
  w.device().paletteChanged(&w.raster->raster);
  int32_t wide[3];
  w.device().pixelToColour(static_cast<uint32_t>(w.raster->raster.colourValue), wide);
  // The colour is matched at 5-6-5 precision, each part widened back to 8 bits.
  const uint32_t r = (static_cast<uint32_t>(wide[0]) >> 8) & 0xF8;
  const uint32_t g = (static_cast<uint32_t>(wide[1]) >> 8) & 0xFC;
  const uint32_t b = (static_cast<uint32_t>(wide[2]) >> 8) & 0xF8;
  const uint8_t rgb[3] = {static_cast<uint8_t>(r | r >> 5), static_cast<uint8_t>(g | g >> 6),
                          static_cast<uint8_t>(b | b >> 5)};
  return isNearest(rgb, w.raster->raster.colourIndex) ? 1 : 0;
}

// A host image of 9 x 5 pixels, 24-bit or palette indices.
void hostImage(World& w, int32_t depth) {
  constexpr int32_t kWidth = 9, kHeight = 5;
  const int32_t bytesPerPixel = depth / 8;
  w.sourcePixels.resize(size_t(bytesPerPixel) * kWidth * kHeight);
  for (size_t i = 0; i < w.sourcePixels.size(); ++i) {
    w.sourcePixels[i] = static_cast<uint8_t>(i * 37);
  }
  for (size_t i = 0; i < sizeof w.sourcePalette; ++i) {
    w.sourcePalette[i] = static_cast<uint8_t>(i * 11);
  }
  w.source.pixels = w.sourcePixels.data();
  w.source.imageWidth = kWidth;
  w.source.imageHeight = kHeight;
  w.source.imageDepth = depth;
  w.source.stride = bytesPerPixel * kWidth;
  w.source.palette = w.sourcePalette;
}

void rgbImage(World& w) { hostImage(w, 24); }
void indexedImage(World& w) { hostImage(w, 8); }

// Quantisation flags: bit 0 diffuses the error; bit 2 extracts indices.
void rgbImageDiffused(World& w) {
  hostImage(w, 24);
  w.convertFlags = 1;
}

void rgbImageIndexExtraction(World& w) {
  hostImage(w, 24);
  w.convertFlags = 4;
}

// No device opens with 15- or 16-bit rasters; their conversions are reached
// by the depth a renderer of that depth writes into the record.
void rgbImageAt15(World& w) {
  hostImage(w, 24);
  w.device().depth = 15;
}

void rgbImageAt16(World& w) {
  hostImage(w, 24);
  w.device().depth = 16;
}

int32_t convert(World& w) {
  if (w.destination.pixels)
    w.device().releaseBlock(reinterpret_cast<void**>(&w.destination.pixels));
  w.destination = {};
  return w.device().convertImage(&w.source, &w.destination, w.convertFlags) == &w.destination ? 1
                                                                                              : 0;
}

// A failed conversion holds no pixels; without its first block, the
// destination's, it has not touched the destination's size either.
void convertedOrNothingHeld(World& w, const Fault& fault, bool reported) {
  if (!reported) {
    EXPECT_NE(w.destination.pixels, nullptr);
    return;
  }
  EXPECT_EQ(w.destination.pixels, nullptr);
  if (fault.kind == Fault::kAllocation && fault.nth == 1) {
    EXPECT_EQ(w.destination.imageWidth, 0);
  }
}

// A device bitmap of `bits` per pixel in a memory DC, any pixel values.
void bitmapOf(World& w, int32_t width, int32_t height, int32_t bits) {
  const int32_t rowBytes = (width * bits + 15) / 16 * 2;
  std::vector<uint8_t> data(size_t(rowBytes) * height);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 29 + 3);
  w.bitmap = CreateBitmap(width, height, 1, static_cast<UINT>(bits), data.data());
  ASSERT_NE(w.bitmap, nullptr);
  w.memoryDc = CreateCompatibleDC(nullptr);
  ASSERT_NE(w.memoryDc, nullptr);
}

// Small bitmaps are stored as they are; the last two are scaled to the
// texture size, or already have its layout.
constexpr int32_t kBitmapWidth = 9, kBitmapHeight = 5;
void bitmap1(World& w) { bitmapOf(w, kBitmapWidth, kBitmapHeight, 1); }
void bitmap4(World& w) { bitmapOf(w, kBitmapWidth, kBitmapHeight, 4); }
void bitmap8(World& w) { bitmapOf(w, kBitmapWidth, kBitmapHeight, 8); }
void bitmap16(World& w) { bitmapOf(w, kBitmapWidth, kBitmapHeight, 16); }
void bitmap24(World& w) { bitmapOf(w, kBitmapWidth, kBitmapHeight, 24); }
void bitmap32(World& w) { bitmapOf(w, kBitmapWidth, kBitmapHeight, 32); }
void bitmap24Scaled(World& w) {
  bitmapOf(w, 40, 30, 24);
  w.readFlags = 1;
}
void bitmapTexture(World& w) {
  bitmapOf(w, 128, 128, 8);
  w.readFlags = 1;
}

int32_t readBitmap(World& w) {
  if (w.image.pixels) w.device().releaseBlock(reinterpret_cast<void**>(&w.image.pixels));
  w.image = {};
  w.image.palette = w.imagePalette;
  BitmapSource source = {w.memoryDc, w.bitmap};
  return w.device().readBitmap(&source, w.readFlags, &w.image);
}

// A lit square in front of the camera, in a raster of the host library's
// device on the same simulated machine.
void hostLibraryScene(World& w) {
  w.frame = std::make_unique<HostLibraryFrame>();
  HostLibraryFrame& f = *w.frame;
  std::string error;
  ASSERT_TRUE(f.device.open(driverLibrary(), zhost::DeviceOptions{}, &error)) << error;
  f.raster = std::make_unique<zhost::Raster>(f.device, kRasterSize, kRasterSize);
  ASSERT_TRUE(f.raster->ok());
  f.window = std::make_unique<zhost::Window>(kRasterSize, kRasterSize);
  ASSERT_TRUE(f.window->ok());
  zhost::Material orange;
  orange.colour = {1, 0.5f, 0.2f};
  f.scene.addMaterial(orange);
  ASSERT_TRUE(zhost::prepareScene(f.device, f.scene, zhost::MaterialOverrides{}, &error)) << error;
  const zhost::Vec3 n = {0, 0, -1};
  const uint32_t a = f.square.addVertex({-1, -1, 0}, n);
  const uint32_t b = f.square.addVertex({1, -1, 0}, n);
  const uint32_t c = f.square.addVertex({1, 1, 0}, n);
  const uint32_t d = f.square.addVertex({-1, 1, 0}, n);
  f.square.addFace({a, b, c, d}, 0);
}

// Begin (render begin and the clears), the square, and the show.
int32_t hostLibraryFrame(World& w) {
  HostLibraryFrame& f = *w.frame;
  zhost::Frame frame(f.device, *f.raster);
  frame.setCamera(f.camera);
  frame.begin();
  frame.draw(f.square, zhost::Mat4{}, f.scene.materials);
  return frame.show(*f.window) ? 1 : 0;
}

constexpr int32_t kReadSmall = kBitmapWidth << 16 | kBitmapHeight;
const std::vector<std::string> kReadFailures = {"GetObjectA", "GetDIBits"};

// clang-format off
const Row kRows[] = {
    {"setPaletteEntries", &kDibSection, nothingToPrepare, setEightEntries, 1, 0, {},
     entriesAndTablesAreSet},
    {"setPaletteEntries, count 0", &kDibSection, nothingToPrepare, setNoEntries, 1, 0, {},
     tablesAsWithoutFailure},
    {"control 8, sine shading", &kDibSection, nothingToPrepare, sineShadingOn, 1, 0, {},
     tablesAsWithoutFailure},
    {"control 9, shade knee", &kDibSection, nothingToPrepare, kneeAtAThird, 1, 0, {},
     tablesAsWithoutFailure},
    {"control 12, rebuild", &kDibSection, nothingToPrepare, rebuildShades, 1, 0, {},
     tablesAsWithoutFailure},
    {"control 7, depth on", &kDibSection, depthOffWithRaster, depthOn, 1, kEvery, {},
     depthStaysOffWhenRefused},
    {"matchColour", &kDibSection, nothingToPrepare, matchOneColour, 1, 0, {}, nothingToVerify},
    // The DIB calls answer the number of scan lines they copied.
    {"rasterShow, memory DIB", &kMemoryDib, makeRasterAndWindow, showRaster, kRasterSize,
     0, {"SetDIBitsToDevice"}, nothingToVerify},
    {"rasterShow, memory DIB stretched", &kMemoryDib, makeStretchedRasterAndWindow, showRaster,
     kRasterSize, 0, {"StretchDIBits"}, nothingToVerify},
    {"rasterShow, DIB section", &kDibSection, makeRasterAndWindow, showRaster, 1, 0, {"BitBlt"},
     nothingToVerify},
    {"rasterShow, DIB section stretched", &kDibSection, makeStretchedRasterAndWindow,
     showRaster, 1, 0, {"StretchBlt"}, nothingToVerify},
    {"rasterShow, WinG", &kWinG, makeRasterAndWindow, showRaster, 1, 0, {"WinGBitBlt"},
     nothingToVerify},
    {"rasterShow, WinG stretched", &kWinG, makeStretchedRasterAndWindow, showRaster, 1, 0,
     {"WinGStretchBlt"}, nothingToVerify},
    {"paletteChanged, memory DIB", &kTrueColourMemoryDib, rasterWithFillColour, paletteChanged,
     1, 0, {}, nothingToVerify},
    {"paletteChanged, DIB section", &kDibSection, rasterWithFillColour, paletteChanged, 1,
     0, {}, nothingToVerify},
    {"paletteChanged, WinG", &kWinG, rasterWithFillColour, paletteChanged, 1, 0, {},
     nothingToVerify},
    // The destination's block, then the error rows; the rest are the matcher's.
    {"convertImage, quantised", &kDibSection, rgbImage, convert, 1, 2, {},
     convertedOrNothingHeld},
    {"convertImage, quantised, diffused", &kDibSection, rgbImageDiffused, convert, 1, 2, {},
     convertedOrNothingHeld},
    {"convertImage, indices remapped", &kDibSection, indexedImage, convert, 1, 1, {},
     convertedOrNothingHeld},
    {"convertImage, index extraction", &kDibSection, rgbImageIndexExtraction, convert, 1,
     kEvery, {}, convertedOrNothingHeld},
    {"convertImage, 15 bits", &kDibSection, rgbImageAt15, convert, 1, kEvery, {},
     convertedOrNothingHeld},
    {"convertImage, 16 bits", &kDibSection, rgbImageAt16, convert, 1, kEvery, {},
     convertedOrNothingHeld},
    {"readBitmap, 1 bit", &kDibSection, bitmap1, readBitmap, kReadSmall, kEvery,
     kReadFailures, nothingToVerify},
    {"readBitmap, 4 bits", &kDibSection, bitmap4, readBitmap, kReadSmall, kEvery,
     kReadFailures, nothingToVerify},
    {"readBitmap, 8 bits", &kDibSection, bitmap8, readBitmap, kReadSmall, kEvery,
     kReadFailures, nothingToVerify},
    {"readBitmap, 16 bits", &kDibSection, bitmap16, readBitmap, kReadSmall, kEvery,
     kReadFailures, nothingToVerify},
    {"readBitmap, 24 bits", &kDibSection, bitmap24, readBitmap, kReadSmall, kEvery,
     kReadFailures, nothingToVerify},
    {"readBitmap, 32 bits", &kDibSection, bitmap32, readBitmap, kReadSmall, kEvery,
     kReadFailures, nothingToVerify},
    {"readBitmap, 24 bits scaled", &kDibSection, bitmap24Scaled, readBitmap, 40 << 16 | 30,
     kEvery, kReadFailures, nothingToVerify},
    {"readBitmap, texture layout", &kWinG, bitmapTexture, readBitmap, 128 << 16 | 128, kEvery,
     kReadFailures, nothingToVerify},
    {"the host library's frame", &kDibSection, hostLibraryScene, hostLibraryFrame, 1, 0,
     {"BitBlt"}, nothingToVerify},
};
// clang-format on

// --- the sweep ----------------------------------------------------------------

// A failed release leaves its object, whatever the caller does.
bool isRelease(const std::string& function) {
  return function == "DeleteObject" || function == "DeleteDC" || function == "ReleaseDC" ||
         function == "FreeLibrary";
}

// The allocations to fail: every one of the first 64, then every 37th and
// the last. Past the first few, a shade rebuild's allocations (two thousand)
// are all the colour matcher's splits, each of nine blocks, whose every
// allocation the matchColour row fails; the odd stride lands on each of the
// nine in turn.
std::vector<int> allocationPoints(int count) {
  std::vector<int> points;
  for (int n = 1; n <= count && n <= 64; ++n) points.push_back(n);
  for (int n = 64 + 37; n < count; n += 37) points.push_back(n);
  if (count > 64) points.push_back(count);
  return points;
}

class OperationFaultSweep : public DriverTest {
 protected:
  // Runs `row` once on a fresh device with `fault` armed around the operation
  // alone; the allocations it asked for and its platform calls by name are
  // written to `allocations` and `calls` when given.
  void runOnce(const Row& row, const Fault& fault, int* allocations = nullptr,
               std::map<std::string, int>* calls = nullptr) {
    const Machine& m = *row.machine;
    winsimReset();
    winsimSetVersion(kWindowsNt4);
    winsimSetDisplay(m.bits, m.palette);
    resetDecisionsToLoadValues();
    {
      World w;
      w.host.options() = m.options;
      ASSERT_EQ(w.host.attachAndOpen(m.device), 1) << winsimCallLog();
      row.prepare(w);
      if (::testing::Test::HasFatalFailure()) return;

      winsimClearCallLog();
      const int before = heapAllocationCount();
      if (fault.kind == Fault::kAllocation) heapFailAt(fault.nth);
      if (fault.kind == Fault::kCall) winsimFailCall(fault.function.c_str(), fault.nth);
      const int32_t result = row.run(w);
      heapFailAt(0);
      if (fault.kind == Fault::kCall) winsimFailCall(fault.function.c_str(), 0);
      if (allocations) *allocations = heapAllocationCount() - before;
      if (calls) {
        for (const std::string& name : loggedFunctions()) ++(*calls)[name];
      }

      const bool reported =
          (fault.kind == Fault::kAllocation && fault.nth <= row.failingAllocations) ||
          (fault.kind == Fault::kCall &&
           std::count(row.reportedCalls.begin(), row.reportedCalls.end(), fault.function) > 0);
      EXPECT_EQ(result, reported ? 0 : row.goodResult);
      row.verify(w, fault, reported);
      EXPECT_EQ(row.run(w), row.goodResult) << "the next good call";

      for (Image* image : {&w.destination, &w.image}) {
        if (image->pixels) w.device().releaseBlock(reinterpret_cast<void**>(&image->pixels));
      }
      if (w.memoryDc) DeleteDC(w.memoryDc);
      if (w.bitmap) DeleteObject(w.bitmap);
      if (w.windowDc) ReleaseDC(w.window, w.windowDc);
      if (w.window) winsimDestroyWindow(w.window);
      if (w.raster) w.host.destroyRaster(w.raster);
      w.host.close();
      w.frame.reset();  // the host library's raster, window and device
    }
    EXPECT_EQ(heapLiveBlocks(), baselineBlocks_) << "blocks left after close";
    if (fault.kind != Fault::kCall || !isRelease(fault.function)) {
      EXPECT_EQ(winsimLiveObjects(nullptr), 0) << "platform objects left after close";
    }
  }
};

TEST_F(OperationFaultSweep, EveryAllocationAndPlatformCallOfEachOperation) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(::testing::Message() << row.name << " on " << row.machine->name);
    int allocations = 0;
    std::map<std::string, int> calls;
    runOnce(row, Fault{}, &allocations, &calls);
    if (HasFatalFailure()) return;
    ASSERT_GT(allocations + static_cast<int>(calls.size()), 0) << "nothing to sweep";
    if (row.failingAllocations > 0) {
      ASSERT_GT(allocations, 0);
    }
    for (const std::string& call : row.reportedCalls) {
      ASSERT_EQ(calls.count(call), 1u) << call;
    }

    for (int n : allocationPoints(allocations)) {
      SCOPED_TRACE(::testing::Message() << "allocation " << n << " of " << allocations);
      runOnce(row, Fault{Fault::kAllocation, n, {}});
      if (HasFatalFailure()) return;
    }
    int callPoints = 0;
    for (const auto& [function, count] : calls) {
      for (int nth = 1; nth <= count; ++nth) {
        SCOPED_TRACE(::testing::Message() << function << " #" << nth);
        runOnce(row, Fault{Fault::kCall, nth, function});
        if (HasFatalFailure()) return;
        ++callPoints;
      }
    }
    std::printf("%-36s %-26s %4zu of %4d allocations failed, %2d platform calls\n", row.name,
                row.machine->name, allocationPoints(allocations).size(), allocations, callPoints);
  }
}

}  // namespace
