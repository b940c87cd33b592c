// winsimSaveWindow: a window's surface as an 8-bit RGB PNG.
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/winsim.h"
#include "platform/winsim/machine.h"

namespace winsim {

namespace {

bool writePng(const Surface& surface, const char* path) {
  // Opening with "wb" empties an existing file at once, so a later failure does not bring its old
  // contents back.
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    // Either pointer may be null here; libpng frees whichever was created.
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  std::vector<png_byte> row(static_cast<size_t>(surface.width) * 3u);
  // libpng reports errors by longjmp; nothing with a destructor is created
  // between here and the end of the writes.
  if (setjmp(png_jmpbuf(png)) != 0) {
    // png, info and file are not assigned after setjmp, so they still hold their values when an
    // error jumps back here. The partly written file stays on disk.
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width),
               static_cast<png_uint_32>(surface.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < surface.height; ++y) {
    const uint32_t* source = surface.pixels.data() + static_cast<size_t>(y) * surface.width;
    for (int x = 0; x < surface.width; ++x) {
      // PNG wants red, green, blue in byte order, while the surface packs them in one integer.
      row[3u * x] = static_cast<png_byte>(redOf(source[x]));
      row[3u * x + 1] = static_cast<png_byte>(greenOf(source[x]));
      row[3u * x + 2] = static_cast<png_byte>(blueOf(source[x]));
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered data may reach the disk only at fclose, so its result decides success too.
  return std::fclose(file) == 0;
}

}  // namespace

}  // namespace winsim

// A null window saves the whole screen. Returns 0 for a null path, for a handle that names no
// window, or when writing fails.
extern "C" WINSIM_API int winsimSaveWindow(HWND window, const char* pngPath) {
  using namespace winsim;
  if (pngPath == nullptr) return 0;
  const Surface* surface = nullptr;
  if (window == nullptr) {
    surface = &machine().screen;
  } else if (const Window* w = find<Window>(window, Kind::Window)) {
    surface = &w->surface;
  }
  if (surface == nullptr) return 0;
  return writePng(*surface, pngPath) ? 1 : 0;
}
