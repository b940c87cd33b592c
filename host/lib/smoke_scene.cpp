#include "host/lib/smoke_scene.h"

#include <cstdio>
#include <initializer_list>
#include <utility>

#include "driver/codes.h"
#include "host/lib/host_polygon.h"

namespace {

constexpr int32_t level(int32_t shadeLevel) { return shadeLevel << 16; }

int32_t colourWord(DeviceRecord* device, float red, float green, float blue) {
  float rgb[3] = {red, green, blue};
  return device->deviceControl(kControlColourWord, 0, rgb, static_cast<int32_t>(sizeof rgb));
}

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Projects a polygon's vertices through the raster's camera; under the
// parallel camera and the identity they are given in raster pixels.
void project(DeviceRecord* device, Raster* raster, HostPolygon& polygon,
             const float* matrix = kIdentity) {
  device->transformVertices(polygon.vertices.data(), static_cast<int32_t>(polygon.vertices.size()),
                            matrix, raster, 0);
}

// Smooth shading reads each vertex's own light.
void lightVertices(HostPolygon& polygon, std::initializer_list<int32_t> lights) {
  size_t k = 0;
  for (int32_t light : lights) polygon.vertices[k++].light = light;
}

// The texture: 16-texel squares of four cube colours.
void fillTexture(uint8_t* texels) {
  const uint8_t colours[4] = {10 + 5 * 36 + 0 * 6 + 0, 10 + 0 * 36 + 4 * 6 + 1,
                              10 + 1 * 36 + 1 * 6 + 5, 10 + 5 * 36 + 5 * 6 + 0};
  for (int row = 0; row < 128; ++row) {
    for (int column = 0; column < 128; ++column) {
      texels[row * 128 + column] = colours[(row / 16 % 2) * 2 + column / 16 % 2];
    }
  }
}

}  // namespace

uint32_t SmokePicture::colourAt(int32_t x, int32_t y) const {
  const uint8_t index =
      indices[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  const uint8_t* rgb = palette + 3 * index;
  return static_cast<uint32_t>(rgb[0]) << 16 | static_cast<uint32_t>(rgb[1]) << 8 | rgb[2];
}

bool readDevicePalette(DeviceRecord* device, uint8_t* rgb) {
  uint8_t records[256 * 4];
  if (device->getPaletteEntries(0, 256, records) != 1) return false;
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) rgb[3 * i + c] = records[4 * i + c];
  }
  return true;
}

int drawSmokeScene(DeviceRecord* device, Raster* raster) {
  // Entries 10 to 225: six levels of each component; 226 to 245: greys.
  uint8_t records[236 * 4] = {};
  for (int i = 0; i < 216; ++i) {
    records[4 * i] = static_cast<uint8_t>(51 * (i / 36));
    records[4 * i + 1] = static_cast<uint8_t>(51 * (i / 6 % 6));
    records[4 * i + 2] = static_cast<uint8_t>(51 * (i % 6));
  }
  for (int i = 0; i < 20; ++i) {
    const uint8_t grey = static_cast<uint8_t>(12 * i + 8);
    records[4 * (216 + i)] = records[4 * (216 + i) + 1] = records[4 * (216 + i) + 2] = grey;
  }
  device->setPaletteEntries(10, 236, records);

  useParallelCamera(raster, kSmokeWindowX, kSmokeWindowY);

  // The clear colour as a device colour; paletteChanged finds its index.
  const int32_t background[3] = {0x1000, 0x1800, 0x3800};
  raster->colourValue = static_cast<int32_t>(device->colourToPixel(background));
  device->paletteChanged(raster);

  device->renderBegin(raster, 0);
  PixelRect all = {0, 0, kSmokeWidth, kSmokeHeight};
  device->fillRect(raster, &all);
  device->clearDepthRect(&all);

  const int32_t orange = colourWord(device, 1.0f, 0.5f, 0.1f);
  const int32_t green = colourWord(device, 0.2f, 0.8f, 0.3f);
  const int32_t blue = colourWord(device, 0.2f, 0.4f, 1.0f);
  const int32_t red = colourWord(device, 1.0f, 0.2f, 0.2f);
  const int32_t white = colourWord(device, 1.0f, 1.0f, 1.0f);

  // Corners run counter-clockwise on the screen (y grows downward); a more
  // negative camera z is nearer.
  HostPolygon flat({{2, 2}, {2, 30}, {38, 30}, {38, 2}}, -10.0f, orange, level(20));
  HostPolygon smooth({{64, 2}, {44, 30}, {84, 30}}, -10.0f, green, 0);
  lightVertices(smooth, {level(31), level(4), level(18)});
  // The nearer quad is drawn first: the farther one shows only around it.
  HostPolygon nearer({{4, 36}, {4, 58}, {40, 58}, {40, 36}}, -200.0f, blue, level(24));
  HostPolygon farther({{20, 40}, {20, 62}, {60, 62}, {60, 40}}, -50.0f, red, 0);
  lightVertices(farther, {level(28), level(6), level(12), level(30)});
  HostPolygon line({{66, 36}, {95, 62}, {124, 36}}, -10.0f, white, level(31));

  int drawn = 0;
  const std::pair<PrimitiveFn, HostPolygon*> calls[] = {
      {device->plainPrimitives[kSlotDrawPolygonFlat], &flat},
      {device->plainPrimitives[kSlotDrawPolygonSmooth], &smooth},
      {device->depthPrimitives[kSlotDrawPolygonFlat], &nearer},
      {device->depthPrimitives[kSlotDrawPolygonSmooth], &farther},
      {device->depthPrimitives[kSlotDrawPolylineFlat], &line},
  };
  for (const auto& call : calls) {
    project(device, raster, *call.second);
    call.first(call.second->record(), 0);
    ++drawn;
  }

  // The textured quad is a wall that recedes to the right: a rectangle in
  // camera space from depth 1 at its left edge to 2 at its right, u along
  // it and v down it. The perspective camera shows camera (X, Y) at depth Z
  // on pixel (X / Z + 108, Y / Z + 16): its left edge covers rows 2 to 30
  // of column 90, its right edge rows 9 to 23 of column 126. Render begin
  // takes the perspective handlers into use.
  raster->projection = 1;
  raster->depthOrigin = 8.0f;
  raster->depthScale = 65536.0f;
  device->renderBegin(raster, 0);
  static uint8_t texels[128 * 128];
  fillTexture(texels);
  TextureRecord texture{};
  texture.texels = texels;
  HostPolygon quad({{-18, -14}, {-18, 14}, {36, 14}, {36, -14}}, 1.0f, white, 0);
  quad.material.renderFlags = kRenderPerspective;
  quad.material.texture = &texture;
  const float depths[4] = {1.0f, 1.0f, 2.0f, 2.0f};
  const int32_t u[4] = {0, 0, 0x10000, 0x10000};
  const int32_t v[4] = {0, 0x10000, 0x10000, 0};
  for (size_t k = 0; k < 4; ++k) {
    quad.vertices[k].modelZ = depths[k];
    quad.vertices[k].u = u[k];
    quad.vertices[k].v = v[k];
  }
  const float camera[16] = {1, 0, 0, 0, 0, 1, 0, 0, 108, 16, 1, 0, 0, 0, 0, 1};
  project(device, raster, quad, camera);
  device->plainPrimitives[kSlotDrawTexturedFlat](quad.record(), 0);
  ++drawn;
  return drawn;
}

bool captureSmokePicture(DeviceRecord* device, const Raster* raster, SmokePicture* picture) {
  const Image* image = raster->image;
  if (!image || !image->pixels || image->imageDepth != 8) return false;
  picture->width = raster->width;
  picture->height = raster->height;
  picture->indices.assign(static_cast<size_t>(raster->width) * static_cast<size_t>(raster->height),
                          0);
  for (int32_t y = 0; y < raster->height; ++y) {
    const uint8_t* row = image->pixels + static_cast<ptrdiff_t>(y) * image->stride;
    for (int32_t x = 0; x < raster->width; ++x) {
      picture->indices[static_cast<size_t>(y) * static_cast<size_t>(raster->width) +
                       static_cast<size_t>(x)] = row[x];
    }
  }
  return readDevicePalette(device, picture->palette);
}

namespace {
void writePalette(FILE* file, const uint8_t* rgb) {
  for (int i = 0; i < 256; ++i) {
    std::fprintf(file, "%d %d %d\n", rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
  }
}
}  // namespace

bool writeSmokePicture(const char* path, const SmokePicture& picture) {
  FILE* file = std::fopen(path, "w");
  if (!file) return false;
  std::fprintf(file, "zadi-smoke-reference %d %d\n", static_cast<int>(picture.width),
               static_cast<int>(picture.height));
  writePalette(file, picture.openPalette);
  writePalette(file, picture.palette);
  for (int32_t y = 0; y < picture.height; ++y) {
    for (int32_t x = 0; x < picture.width; ++x) {
      std::fprintf(file, x + 1 < picture.width ? "%d " : "%d\n",
                   picture.indices[static_cast<size_t>(y) * static_cast<size_t>(picture.width) +
                                   static_cast<size_t>(x)]);
    }
  }
  return std::fclose(file) == 0;
}

namespace {
// One decimal byte from the file; false on anything else.
bool readByte(FILE* file, uint8_t* out) {
  int value = -1;
  if (std::fscanf(file, "%d", &value) != 1 || value < 0 || value > 255) return false;
  *out = static_cast<uint8_t>(value);
  return true;
}
}  // namespace

bool readSmokePicture(const char* path, SmokePicture* picture) {
  FILE* file = std::fopen(path, "r");
  if (!file) return false;
  int width = 0, height = 0;
  bool ok = std::fscanf(file, "zadi-smoke-reference %d %d", &width, &height) == 2 && width > 0 &&
            width <= 4096 && height > 0 && height <= 4096;
  if (ok) {
    picture->width = width;
    picture->height = height;
    for (int i = 0; ok && i < 256 * 3; ++i) ok = readByte(file, &picture->openPalette[i]);
    for (int i = 0; ok && i < 256 * 3; ++i) ok = readByte(file, &picture->palette[i]);
    picture->indices.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (size_t i = 0; ok && i < picture->indices.size(); ++i) {
      ok = readByte(file, &picture->indices[i]);
    }
  }
  std::fclose(file);
  return ok;
}
