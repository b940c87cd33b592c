// The real window: an SDL window whose surface receives the simulated
// window's pixels (0x00RRGGBB, rows top first) each frame.
#ifndef ZADI_HOST_VIEW_SDL_WINDOW_H
#define ZADI_HOST_VIEW_SDL_WINDOW_H

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/lib/font.h"

namespace zview {

// Text laid over the picture in the gallery's font, each pixel of a glyph
// `scale` pixels square (less where the window is too small), on a dark
// panel.
struct Overlay {
  std::vector<std::string> lines;
  int scale = 2;
};

class SdlWindow {
 public:
  SdlWindow() = default;
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // SDL's video and a resizable window of that size; false with a message
  // when there is no display to open it on.
  bool open(const std::string& title, int width, int height, std::string* error);
  // The size of the window's drawable area now.
  void size(int* width, int* height) const;
  void setTitle(const std::string& title);
  // The pixels into the window's surface, the overlay over them (when it
  // has lines), then shown. Rows and columns the window lacks are dropped;
  // where the picture is smaller, black. Only the tiles that differ from
  // what the surface holds go to the display, unless invalidate() asked
  // for the whole picture.
  bool present(const uint32_t* pixels, int width, int height, const Overlay* overlay);
  // The next present() sends the whole picture (the window was exposed).
  void invalidate() { whole_ = true; }
  // What the window shows, as a PNG; false when it cannot be written.
  bool save(const std::string& pngPath) const;
  SDL_Window* window() const { return window_; }

 private:
  SDL_Window* window_ = nullptr;
  bool videoStarted_ = false;
  std::vector<uint32_t> staging_;  // the picture with the overlay on it
  std::vector<SDL_Rect> changed_;  // the tiles a present sends
  SDL_Surface* shown_ = nullptr;   // the surface the last present filled
  bool whole_ = true;
};

// The dark panel at the top left and the text on it, over 0x00RRGGBB
// pixels (rows top first, `width` a row), clipped to them.
void drawOverlay(uint32_t* pixels, int width, int height, const Overlay& overlay);

}  // namespace zview

#endif
