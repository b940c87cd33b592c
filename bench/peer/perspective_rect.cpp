// peer_perspective_rect: one 512 x 400 rectangle textured in perspective (a
// 128 x 128 texture, nearest texels, depth 1 at the left edge and 4 at the
// right) drawn over and over through zadi, as a host calls its primitive
// table, and through Mesa's llvmpipe single-threaded (OSMesa), in one run;
// prints both pixel rates and their ratio.
#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/peer/osmesa_context.h"
#include "driver/codes.h"
#include "host/lib/device.h"
#include "host/lib/machine.h"
#include "host/lib/raster.h"

namespace {

constexpr int kWidth = 512;
constexpr int kHeight = 400;
constexpr int kTexture = 128;

// Palette indices 10 to 245 in diagonal bands: no transparent texel.
uint8_t texelAt(int row, int column) {
  return static_cast<uint8_t>(10 + ((row / 8) * 7 + (column / 8) * 13) % 236);
}

using Clock = std::chrono::steady_clock;

// Frames per second of `frame` over at least `seconds`.
template <class Frame>
double rate(Frame frame, double seconds) {
  frame();  // warm up
  long frames = 0;
  const auto start = Clock::now();
  double elapsed = 0;
  do {
    for (int k = 0; k < 4; ++k) frame();
    frames += 4;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < seconds);
  return frames / elapsed;
}

// The rectangle through the driver: a perspective camera (handlerMask 7),
// the corners projected by the host with their camera depths, drawn with
// DrawTexturedFlat of the plain primitive table.
bool zadiRate(const std::string& driver, double seconds, double* framesPerSecond,
              std::string* error) {
  zhost::setUpMachine(zhost::Machine{});
  zhost::Device device;
  if (!device.open(driver, zhost::DeviceOptions{}, error)) return false;
  zhost::Raster raster(device, kWidth, kHeight);
  if (!raster.ok()) {
    *error = "no 512 x 400 raster";
    return false;
  }
  raster.record()->projection = kProjectionPerspective;
  DeviceRecord* record = device.record();

  std::vector<uint8_t> texels(kTexture * kTexture);
  for (int r = 0; r < kTexture; ++r) {
    for (int c = 0; c < kTexture; ++c)
      texels[static_cast<size_t>(r * kTexture + c)] = texelAt(r, c);
  }
  TextureRecord texture{};
  texture.texels = texels.data();
  MaterialRecord material{};
  material.texture = &texture;
  material.renderFlags = 0x02;  // perspective, unlit
  VertexRecord corners[4] = {};
  const int xs[4] = {0, 0, kWidth, kWidth};
  const int ys[4] = {0, kHeight, kHeight, 0};
  for (int k = 0; k < 4; ++k) {
    VertexRecord& v = corners[k];
    v.x = xs[k] << 16;
    v.y = ys[k] << 16;
    v.cameraDepth = xs[k] == 0 ? 1.0f : 4.0f;
    v.z = static_cast<uint32_t>(268435456.0f / v.cameraDepth);
    v.u = xs[k] == 0 ? 0 : 0x10000;
    v.v = ys[k] == 0 ? 0 : 0x10000;
  }
  PolygonStorage storage(4);
  PolygonRecord* polygon = storage.record();
  polygon->material = &material;
  polygon->vertexCount = 4;
  for (int k = 0; k < 4; ++k) polygonVertices(polygon)[k] = &corners[k];

  const PrimitiveFn draw = record->plainPrimitives[kSlotDrawTexturedFlat];
  *framesPerSecond = rate(
      [&] {
        record->renderBegin(raster.record(), 0);
        draw(polygon, 0);
      },
      seconds);
  return true;
}

// The same rectangle through llvmpipe: clip coordinates with w = depth, so
// that the texture is interpolated in perspective, nearest texels, no depth
// test, the texture replacing the colour.
bool llvmpipeRate(double seconds, double* framesPerSecond, std::string* error) {
  peer::OsmesaContext context;
  if (!context.open(kWidth, kHeight, error)) return false;
  std::vector<unsigned char> rgb(kTexture * kTexture * 3);
  for (int r = 0; r < kTexture; ++r) {
    for (int c = 0; c < kTexture; ++c) {
      const uint8_t t = texelAt(r, c);
      unsigned char* p = &rgb[static_cast<size_t>(r * kTexture + c) * 3];
      p[0] = t;
      p[1] = static_cast<unsigned char>(t * 3);
      p[2] = static_cast<unsigned char>(255 - t);
    }
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kTexture, kTexture, 0, GL_RGB, GL_UNSIGNED_BYTE,
               rgb.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glViewport(0, 0, kWidth, kHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  *framesPerSecond = rate(
      [&] {
        glBegin(GL_QUADS);
        // (x, y) from -1 to 1, times w.
        glTexCoord2f(0, 0);
        glVertex4f(-1, 1, 0, 1);
        glTexCoord2f(0, 1);
        glVertex4f(-1, -1, 0, 1);
        glTexCoord2f(1, 1);
        glVertex4f(4, -4, 0, 4);
        glTexCoord2f(1, 0);
        glVertex4f(4, 4, 0, 4);
        glEnd();
        glFinish();
      },
      seconds);
  glDeleteTextures(1, &name);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 1.0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf(
          "usage: peer_perspective_rect [--seconds S]\n"
          "Draws a 512 x 400 rectangle textured in perspective (128 x 128 texture, nearest,\n"
          "depth 1 at the left edge and 4 at the right) through zadi's primitive table and\n"
          "through Mesa's llvmpipe (single-threaded, OSMesa), each for at least S seconds\n"
          "(default 1), and prints both pixel rates and their ratio.\n");
      return 0;
    }
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
      if (!(seconds > 0.0 && seconds <= 60.0)) {
        std::fprintf(stderr, "peer_perspective_rect: --seconds takes more than 0 up to 60\n");
        return 2;
      }
      continue;
    }
    std::fprintf(stderr, "peer_perspective_rect: unknown argument %s\n", argv[i]);
    return 2;
  }
  std::string error;
  double zadi = 0, llvmpipe = 0;
  if (!zadiRate(zhost::driverBesideProgram(argv[0]), seconds, &zadi, &error)) {
    std::fprintf(stderr, "peer_perspective_rect: zadi: %s\n", error.c_str());
    return 1;
  }
  if (!llvmpipeRate(seconds, &llvmpipe, &error)) {
    std::fprintf(stderr, "peer_perspective_rect: llvmpipe: %s\n", error.c_str());
    return 1;
  }
  const double pixels = double(kWidth) * kHeight;
  std::printf("perspective-textured 512 x 400 rectangle, depth 1 to 4 across, nearest texels\n");
  std::printf("  zadi      %10.1f frames/s  %8.1f Mpixels/s\n", zadi, zadi * pixels / 1e6);
  std::printf("  llvmpipe  %10.1f frames/s  %8.1f Mpixels/s  (one thread)\n", llvmpipe,
              llvmpipe * pixels / 1e6);
  std::printf("  zadi / llvmpipe: %.2f\n", zadi / llvmpipe);
  return 0;
}
