// demo: draws a test pattern (colour bars, colour ramps, a grey ramp and a
// grid) into an 8-bit DIB section, shows it in a simulated 640 x 480 window
// through the platform's own calls and saves the window as a PNG.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "platform/winsim.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Palette layout: the system's static colours at 0 to 9 and 246 to 255, six
// 32-level hue ramps at 10 to 201, a 44-level grey ramp at 202 to 245.
constexpr int kRampBase = 10;
constexpr int kRampLevels = 32;
constexpr int kGreyBase = 202;
constexpr int kGreyLevels = 44;

// Static entries used for the bars: white, yellow, cyan, green, magenta, red, blue, black.
constexpr int kBarIndices[8] = {255, 251, 254, 250, 253, 249, 252, 0};

void usage(const char* program) {
  std::printf(
      "usage: %s [--output PATH]\n"
      "Draws a test pattern into a simulated 640 x 480 window through the simulated\n"
      "Win32 platform (an 8-bit DIB section blitted with BitBlt) and saves the window.\n"
      "  --output PATH  PNG to write (default out/demo.png; its folder is created)\n"
      "  --help         this text\n",
      program);
}

int rampIndex(int hue, int level) { return kRampBase + hue * kRampLevels + level; }

// The logical palette: hue ramps from black to full colour.
std::vector<unsigned char> buildPalette(HDC screen) {
  std::vector<unsigned char> storage(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
  LOGPALETTE* palette = reinterpret_cast<LOGPALETTE*>(storage.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = 256;
  PALETTEENTRY* entries = palette->palPalEntry;
  GetSystemPaletteEntries(screen, 0, 256, entries);
  static const int kHues[6][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}};
  for (int hue = 0; hue < 6; ++hue) {
    for (int level = 0; level < kRampLevels; ++level) {
      int value = 255 * (level + 1) / kRampLevels;
      entries[rampIndex(hue, level)] =
          PALETTEENTRY{static_cast<BYTE>(kHues[hue][0] * value),
                       static_cast<BYTE>(kHues[hue][1] * value),
                       static_cast<BYTE>(kHues[hue][2] * value), PC_NOCOLLAPSE};
    }
  }
  for (int level = 0; level < kGreyLevels; ++level) {
    BYTE value = static_cast<BYTE>(255 * level / (kGreyLevels - 1));
    entries[kGreyBase + level] = PALETTEENTRY{value, value, value, PC_NOCOLLAPSE};
  }
  return storage;
}

// Pixel index at (x, y), y counted from the top.
BYTE patternAt(int x, int y) {
  const int barHeight = 120;
  const int rampTop = barHeight;
  const int rampBand = 40;
  const int greyTop = rampTop + 6 * rampBand;
  if (y < barHeight) return static_cast<BYTE>(kBarIndices[x * 8 / kWidth]);
  if (y < greyTop) {
    // Grid lines every 40 pixels over the ramps.
    if (x % 40 == 0 || (y - rampTop) % 40 == 0) return static_cast<BYTE>(kGreyBase + kGreyLevels / 2);
    int hue = (y - rampTop) / rampBand;
    return static_cast<BYTE>(rampIndex(hue, x * kRampLevels / kWidth));
  }
  if (y >= kHeight - 8) return 255;  // a white rule along the bottom
  return static_cast<BYTE>(kGreyBase + x * kGreyLevels / kWidth);
}

}  // namespace

int main(int argc, char** argv) {
  std::string output = "out/demo.png";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      usage(argv[0]);
      return 0;
    }
    if (std::strcmp(argv[i], "--output") == 0 && i + 1 < argc) {
      output = argv[++i];
      continue;
    }
    std::fprintf(stderr, "demo: unknown argument %s\n", argv[i]);
    usage(argv[0]);
    return 2;
  }

  winsimReset();
  HWND window = winsimCreateWindow(kWidth, kHeight);
  HDC windowDc = GetDC(window);
  HDC screen = GetDC(nullptr);
  std::vector<unsigned char> logPalette = buildPalette(screen);
  ReleaseDC(nullptr, screen);
  HPALETTE palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(logPalette.data()));

  // An 8-bit top-down DIB section whose colour table is the palette itself.
  HDC memory = CreateCompatibleDC(windowDc);
  SelectPalette(memory, palette, TRUE);
  RealizePalette(memory);
  std::vector<unsigned char> header(sizeof(BITMAPINFOHEADER) + 256 * sizeof(WORD));
  BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(header.data());
  info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info->bmiHeader.biWidth = kWidth;
  info->bmiHeader.biHeight = -kHeight;
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = 8;
  info->bmiHeader.biCompression = BI_RGB;
  info->bmiHeader.biClrUsed = 256;
  WORD* indices = reinterpret_cast<WORD*>(header.data() + sizeof(BITMAPINFOHEADER));
  for (int i = 0; i < 256; ++i) indices[i] = static_cast<WORD>(i);
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, info, DIB_PAL_COLORS, &pixels, nullptr, 0);
  if (window == nullptr || windowDc == nullptr || palette == nullptr || bitmap == nullptr) {
    std::fprintf(stderr, "demo: the simulated platform refused to set up (error %lu)\n",
                 static_cast<unsigned long>(GetLastError()));
    return 1;
  }
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BYTE* bits = static_cast<BYTE*>(pixels);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) bits[y * kWidth + x] = patternAt(x, y);
  }

  SelectPalette(windowDc, palette, FALSE);
  RealizePalette(windowDc);
  BOOL shown = BitBlt(windowDc, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY);

  int written = 0;
  if (shown) {
    std::filesystem::path path(output);
    std::error_code error;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    written = winsimSaveWindow(window, output.c_str());
  }

  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, windowDc);
  DeleteObject(palette);
  winsimDestroyWindow(window);

  if (!shown || !written) {
    std::fprintf(stderr, "demo: could not %s %s\n", shown ? "write" : "draw", output.c_str());
    return 1;
  }
  std::printf("wrote %s (%d x %d test pattern)\n", output.c_str(), kWidth, kHeight);
  return 0;
}
