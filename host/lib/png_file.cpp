/*
 * Copies a window's pixels into a Picture and encodes that through libpng. writePng tries to build
 * a palette first; an empty one means too many colours and selects three bytes per pixel instead
 * of one. It allocates all buffers itself and passes encode plain pointers to them, so that a
 * libpng error can jump out without skipping a destructor. savePng adds the opening, closing and
 * clean-up of a named file around it.
 */
#include "host/lib/png_file.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zhost {

namespace {

constexpr size_t kMostPaletteColours = 256;

// The picture's colours in ascending order, or an empty list when there are
// more than a palette holds.
std::vector<uint32_t> paletteOf(const Picture& picture) {
  std::vector<uint32_t> colours;
  // Runs of one colour are the rule: skip repeats of the last one cheaply.
  uint32_t last = 0;
  // Black is 0, the starting value of `last`, so this flag is needed to keep a first black pixel
  // from being skipped as a repeat.
  bool any = false;
  for (uint32_t p : picture.pixels) {
    if (any && p == last) continue;
    any = true;
    last = p;
    if (std::find(colours.begin(), colours.end(), p) != colours.end()) continue;
    // Tested before the new colour is added: exactly 256 colours still fit, and the 257th gives
    // up.
    if (colours.size() == kMostPaletteColours) return {};
    colours.push_back(p);
  }
  // writePng finds indices by binary search, which needs this order.
  std::sort(colours.begin(), colours.end());
  return colours;
}

// libpng reports errors by longjmp: this frame holds nothing with a
// destructor, only what its caller made.
bool encode(std::FILE* file, png_uint_32 width, png_uint_32 height, const png_color* palette,
            int paletteSize, png_bytep* rows) {
  const bool indexed = paletteSize > 0;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  // Must come before the libpng calls below, whose errors return here with a nonzero value.
  // Neither pointer changes after this point, so both can still be used to free the structures.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed) {
    png_set_PLTE(png, info, palette, paletteSize);
    // Row filters seldom help palette indices; leaving them out saves the
    // encoder trying each.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  }
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

Picture windowPicture(const Window& window) {
  Picture picture;
  picture.width = window.width();
  picture.height = window.height();
  picture.pixels.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
  size_t at = 0;
  for (int32_t y = 0; y < picture.height; ++y) {
    for (int32_t x = 0; x < picture.width; ++x) picture.pixels[at++] = window.pixel(x, y);
  }
  return picture;
}

bool writePng(const Picture& picture, std::FILE* file) {
  // With this check, an empty palette below can only mean too many colours, provided `pixels`
  // holds width * height entries; the row buffer is sized on that same assumption.
  if (picture.width <= 0 || picture.height <= 0) return false;
  const std::vector<uint32_t> palette = paletteOf(picture);
  const bool indexed = !palette.empty();
  const size_t width = static_cast<size_t>(picture.width);
  std::vector<png_byte> rows(width * static_cast<size_t>(picture.height) * (indexed ? 1u : 3u));
  std::vector<png_color> entries(palette.size());
  for (size_t i = 0; i < palette.size(); ++i) {
    entries[i].red = static_cast<png_byte>(palette[i] >> 16);
    entries[i].green = static_cast<png_byte>(palette[i] >> 8);
    entries[i].blue = static_cast<png_byte>(palette[i]);
  }
  png_byte* out = rows.data();
  for (uint32_t p : picture.pixels) {
    // Every pixel's colour is in the palette, so the search lands exactly on it, and with at most
    // 256 entries the position fits a byte.
    if (indexed) {
      *out++ = static_cast<png_byte>(std::lower_bound(palette.begin(), palette.end(), p) -
                                     palette.begin());
    } else {
      *out++ = static_cast<png_byte>(p >> 16);
      *out++ = static_cast<png_byte>(p >> 8);
      *out++ = static_cast<png_byte>(p);
    }
  }
  // These point into `rows`, which must not be resized until encode has returned.
  std::vector<png_bytep> rowPointers(static_cast<size_t>(picture.height));
  for (size_t y = 0; y < rowPointers.size(); ++y)
    rowPointers[y] = rows.data() + y * width * (indexed ? 1u : 3u);

  if (!encode(file, static_cast<png_uint_32>(picture.width),
              static_cast<png_uint_32>(picture.height), entries.data(),
              static_cast<int>(entries.size()), rowPointers.data()))
    return false;
  // Output may still sit in the stream's buffer, so a full disk may show only on this flush.
  return std::fflush(file) == 0 && !std::ferror(file);
}

bool savePng(const Picture& picture, const std::string& path, std::string* error) {
  if (path == "-") {
    if (!writePng(picture, stdout)) {
      *error = "could not write the PNG to standard output";
      return false;
    }
    return true;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = writePng(picture, file);
  // Closed even when writing failed, so the handle is not leaked; closing can itself report a late
  // write error.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    *error = "could not write " + path;
    // A partly written file would otherwise remain under the requested name.
    std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace zhost
