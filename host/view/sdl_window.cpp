/*
 * Copies a picture into the window's surface and sends the display no more of it than needed.
 * open() comes first, since present(), save() and the size and title calls hand window_ to SDL.
 * present() lays any overlay over a private copy, then either converts the whole picture or, when
 * the surface still holds the last frame in the same pixel layout, compares and copies it tile by
 * tile. save() reads that surface back, so its PNG includes the overlay.
 */
#include "host/view/sdl_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/lib/png_file.h"

namespace zview {

namespace {

constexpr uint32_t kPanel = 0x00101018;
constexpr uint32_t kText = 0x00F0F0C0;
constexpr int kMargin = 8;  // around the text, in pixels of the glyphs
// What present() compares and sends: wide tiles, as rows are contiguous.
constexpr int kTileWidth = 128;
constexpr int kTileHeight = 16;

}  // namespace

void drawOverlay(uint32_t* pixels, int width, int height, const Overlay& overlay) {
  size_t longest = 0;
  for (const std::string& line : overlay.lines) longest = std::max(longest, line.size());
  const int lineHeight = zhost::kGlyphHeight + zhost::kGlyphDescent + 1;
  const int unscaledWidth = static_cast<int>(longest) * zhost::kGlyphAdvance + 2 * kMargin;
  const int unscaledHeight = static_cast<int>(overlay.lines.size()) * lineHeight + 2 * kMargin;
  // As large as asked, but smaller rather than cut off in a small window.
  int scale = std::max(1, overlay.scale);
  while (scale > 1 && (unscaledWidth * scale > width || unscaledHeight * scale > height)) --scale;
  // For example, 200 by 100 unscaled pixels asked for at scale 3 in a 500 by 400 picture: 600 is
  // too wide, so the scale drops to 2 and the panel is 400 by 200.
  const int panelWidth = unscaledWidth * scale;
  const int panelHeight = unscaledHeight * scale;
  // Even at scale 1 the panel may exceed the picture, so the fill is clipped.
  const int right = std::min(width, panelWidth), bottom = std::min(height, panelHeight);
  for (int y = 0; y < bottom; ++y) {
    std::fill(pixels + static_cast<size_t>(y) * width,
              pixels + static_cast<size_t>(y) * width + right, kPanel);
  }
  // Text positions stay in unscaled pixels; the scale is applied as each glyph pixel becomes a
  // square.
  int row = kMargin;
  for (const std::string& line : overlay.lines) {
    for (const zhost::Pixel& p : zhost::textPixels(line, kMargin, row)) {
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
          const int x = p.x * scale + dx, y = p.y * scale + dy;
          if (x >= 0 && y >= 0 && x < width && y < height) {
            pixels[static_cast<size_t>(y) * width + x] = kText;
          }
        }
      }
    }
    row += lineHeight;
  }
}

SdlWindow::~SdlWindow() {
  // The window goes before the video subsystem it depends on; either may be missing if open()
  // failed or was not called.
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::open(const std::string& title, int width, int height, std::string* error) {
  // Without a display SDL would fall back to its offscreen driver and show
  // nothing anywhere: a window that nobody sees is no display, unless that
  // driver is asked for by name.
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const bool named = asked && *asked;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!named && !(display && *display) && !(wayland && *wayland)) {
    *error =
        "no display to open a window on: neither DISPLAY nor WAYLAND_DISPLAY is set "
        "(SDL_VIDEODRIVER names any other SDL video driver)";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("no display to open a window on (") + SDL_GetError() + ")";
    return false;
  }
  // Set at once, so that the destructor shuts video down even when a later step here fails.
  videoStarted_ = true;
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!named && (driver == "offscreen" || driver == "dummy")) {
    *error = "no display to open a window on (SDL found only its " + driver + " video driver)";
    return false;
  }
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                             height, SDL_WINDOW_RESIZABLE);
  if (!window_) {
    *error = std::string("could not open a window (") + SDL_GetError() + ")";
    return false;
  }
  return true;
}

void SdlWindow::size(int* width, int* height) const { SDL_GetWindowSize(window_, width, height); }

void SdlWindow::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

bool SdlWindow::present(const uint32_t* pixels, int width, int height, const Overlay* overlay) {
  // Asked for on each call, because SDL replaces the surface when the window is resized.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface || !pixels || width <= 0 || height <= 0) return false;
  if (overlay && !overlay->lines.empty()) {
    // The caller's pixels are const, so the text is drawn on a copy, whose storage is reused
    // between frames.
    staging_.assign(pixels, pixels + static_cast<size_t>(width) * height);
    drawOverlay(staging_.data(), width, height, *overlay);
    pixels = staging_.data();
  }
  const int w = std::min(width, surface->w), h = std::min(height, surface->h);
  // Comparing tiles needs a surface that was filled last time, is fully covered by the picture,
  // has the same 32-bit layout and can be read without locking. Failing any of these, the whole
  // picture is sent.
  const bool whole = whole_ || surface != shown_ || w < surface->w || h < surface->h ||
                     surface->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(surface);
  shown_ = surface;
  whole_ = false;
  if (whole) {
    if (w < surface->w || h < surface->h) SDL_FillRect(surface, nullptr, 0);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    // Our pixels are SDL's RGB888; in the surface's own format that is a
    // straight copy of rows.
    const int converted =
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB888, pixels, width * 4, surface->format->format,
                          surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return converted == 0 && SDL_UpdateWindowSurface(window_) == 0;
  }
  // The surface holds the picture shown last: the display gets the tiles
  // that changed (an orbit leaves the sky and much of a model alone).
  changed_.clear();
  uint8_t* base = static_cast<uint8_t*>(surface->pixels);
  for (int top = 0; top < h; top += kTileHeight) {
    const int rows = std::min(kTileHeight, h - top);
    for (int left = 0; left < w; left += kTileWidth) {
      // Edge tiles are cut to what is left: a width of 300 gives columns of 128, 128 and 44.
      const int columns = std::min(kTileWidth, w - left);
      const size_t bytes = static_cast<size_t>(columns) * 4;
      int y = 0;
      for (; y < rows; ++y) {
        const uint32_t* from = pixels + static_cast<size_t>(top + y) * width + left;
        // The surface advances by its pitch in bytes, which can exceed its width times 4; the
        // source advances by the picture's full width, even where the window is narrower.
        const uint8_t* to = base + static_cast<size_t>(top + y) * surface->pitch + left * 4u;
        if (std::memcmp(from, to, bytes) != 0) break;
      }
      if (y == rows) continue;
      // y is still the first differing row and the rows above it already match: if row 5 of 16
      // differs, rows 5 to 15 are copied, but the whole tile is sent.
      for (; y < rows; ++y) {
        const uint32_t* from = pixels + static_cast<size_t>(top + y) * width + left;
        std::memcpy(base + static_cast<size_t>(top + y) * surface->pitch + left * 4u, from, bytes);
      }
      changed_.push_back(SDL_Rect{left, top, columns, rows});
    }
  }
  // An unchanged picture needs no update and counts as shown.
  if (changed_.empty()) return true;
  return SDL_UpdateWindowSurfaceRects(window_, changed_.data(),
                                      static_cast<int>(changed_.size())) == 0;
}

bool SdlWindow::save(const std::string& pngPath) const {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return false;
  zhost::Picture picture;
  picture.width = surface->w;
  picture.height = surface->h;
  picture.pixels.resize(static_cast<size_t>(surface->w) * surface->h);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  // SDL's RGB888 is the library's 0x00RRGGBB.
  const int converted = SDL_ConvertPixels(surface->w, surface->h, surface->format->format,
                                          surface->pixels, surface->pitch, SDL_PIXELFORMAT_RGB888,
                                          picture.pixels.data(), surface->w * 4);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (converted != 0) return false;
  const std::filesystem::path target(pngPath);
  std::error_code ignored;
  // A failure to make the directory is not reported here; it shows only through the result of
  // savePng().
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ignored);
  // A file named "-", not standard output, which the viewer's own lines use.
  std::string error;
  return zhost::savePng(picture, pngPath == "-" ? "./-" : pngPath, &error);
}

}  // namespace zview
