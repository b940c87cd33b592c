// smoke_reference: draws the smoke scene with the Linux build of the driver
// (../lib/libZADI8Z20.so beside this program) on a simulated 32-bit display
// without a palette, as the Windows smoke host meets Wine's, and writes the
// raster's palette indices and the driver's palette for the smoke host to
// compare its window with.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/lib/device.h"
#include "host/lib/machine.h"
#include "host/lib/smoke_scene.h"

namespace {

void usage(const char* program) {
  std::printf(
      "usage: %s --output PATH\n"
      "Draws the smoke scene (flat, smooth and depth-tested polygons, a line and a\n"
      "perspective-textured quad) with the Linux build of the driver on a simulated\n"
      "32-bit display and writes the raster's palette indices and the driver's\n"
      "palette to PATH, the reference that the Windows smoke host\n"
      "(smoke.exe --reference PATH) compares its window with.\n"
      "  --output PATH  the reference file to write\n"
      "  --help         this text\n",
      program);
}

int fail(const std::string& what) {
  std::fprintf(stderr, "smoke_reference: %s\n", what.c_str());
  return 1;
}

struct HostRaster {
  Raster raster;
  Image image;
};

int drawReference(const char* argv0, SmokePicture* picture) {
  zhost::Device device;
  zhost::DeviceOptions options;
  // The smoke host's HostContext is zeroed: its dark colour is black.
  options.dark = {0.0f, 0.0f, 0.0f};
  // Without options a 32-bit display would get 16-bit rasters, which do not
  // open; the memory DIB always has 8-bit rasters and asks the display
  // whether it has a palette, so the open lays the default palette.
  options.forceMemoryDib = true;
  std::string error;
  if (!device.open(zhost::driverBesideProgram(argv0), options, &error)) return fail(error);
  DeviceRecord* record = device.record();
  if (!readDevicePalette(record, picture->openPalette)) return fail("cannot read the palette");

  HostRaster raster{};
  raster.raster.width = kSmokeWidth;
  raster.raster.height = kSmokeHeight;
  raster.raster.needsStorage = 1;
  raster.raster.image = &raster.image;
  device.context()->firstRaster = &raster.raster;
  if (record->rasterCreate(&raster.raster, kSmokeWidth, kSmokeHeight) != 1) {
    device.context()->firstRaster = nullptr;
    return fail("the driver could not create the raster");
  }
  drawSmokeScene(record, &raster.raster);
  const bool captured = captureSmokePicture(record, &raster.raster, picture);
  record->rasterDestroy(&raster.raster);
  device.context()->firstRaster = nullptr;
  return captured ? 0 : fail("cannot read the raster");
}

}  // namespace

int main(int argc, char** argv) {
  const char* output = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      usage(argv[0]);
      return 0;
    }
    if (std::strcmp(argv[i], "--output") == 0 && i + 1 < argc) {
      output = argv[++i];
      continue;
    }
    std::fprintf(stderr, "smoke_reference: unknown or incomplete argument %s\n", argv[i]);
    usage(argv[0]);
    return 2;
  }
  if (!output) {
    usage(argv[0]);
    return 2;
  }

  zhost::Machine machine;  // what Wine's headless display is
  machine.displayBits = 32;
  machine.paletteDisplay = false;
  zhost::setUpMachine(machine);
  SmokePicture picture;
  const int result = drawReference(argv[0], &picture);
  if (result != 0) return result;
  if (!writeSmokePicture(output, picture)) {
    std::fprintf(stderr, "smoke_reference: could not write %s\n", output);
    return 1;
  }
  std::printf("wrote %s (%d x %d)\n", output, static_cast<int>(picture.width),
              static_cast<int>(picture.height));
  return 0;
}
