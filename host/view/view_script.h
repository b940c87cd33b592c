// Input read from a file instead of the user, one step a line:
//   drag left|middle|right DX DY   press at the window's centre, move, release
//   wheel N                        N notches (negative: towards the user)
//   key NAME                       an SDL key name: w, F12, Escape, ?, ...
//   resize W H                     the window made W x H
//   save PATH.png                  what the window shows, after the steps before
//   wait MS                        a pause
// Blank lines and lines starting with # are skipped.
#ifndef ZADI_HOST_VIEW_VIEW_SCRIPT_H
#define ZADI_HOST_VIEW_VIEW_SCRIPT_H

#include <SDL.h>

#include <string>
#include <vector>

namespace zview {

struct ScriptStep {
  enum class Kind { Drag, Wheel, Key, Resize, Save, Wait };
  Kind kind = Kind::Key;
  Uint8 button = 0;     // drag
  int a = 0, b = 0;     // drag DX DY, wheel N, resize W H, wait MS
  SDL_Keycode key = 0;  // key
  std::string path;     // save
};

// false with a message naming the file and line.
bool readScript(const std::string& path, std::vector<ScriptStep>* steps, std::string* error);

// The events a step stands for, for SDL's queue, in a window of that size
// (none for resize, save and wait).
std::vector<SDL_Event> scriptEvents(const ScriptStep& step, Uint32 windowId, int width, int height);

}  // namespace zview

#endif
