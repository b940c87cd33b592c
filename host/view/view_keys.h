// The viewer's keys: what each changes in the live options and the view,
// and how much must be made again for it.
#ifndef ZADI_HOST_VIEW_VIEW_KEYS_H
#define ZADI_HOST_VIEW_VIEW_KEYS_H

#include <SDL.h>

#include <string>
#include <vector>

#include "host/lib/render_options.h"
#include "host/view/view_camera.h"

namespace zview {

// What a key asks for.
enum class KeyEffect {
  None,    // not one of ours
  Redraw,  // the same device and scene, drawn again
  Reopen,  // device, scene and raster made again: an open option or the
           // materials' preparation changed
  Save,    // the window as a PNG
  Help,    // the key list shown or hidden
  Quit,
};

// `options` and `view` changed as the key says.
KeyEffect applyKey(SDL_Keycode key, SDL_Keymod mod, zhost::RenderOptions* options, ViewState* view);

// The key list, in the characters the font has.
const std::vector<std::string>& keyHelp();

// "textures perspective", "flat shading", ...: the live settings, short.
std::string settingsSummary(const zhost::RenderOptions& options);

}  // namespace zview

#endif
