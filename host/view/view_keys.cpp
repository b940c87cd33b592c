/*
 * Maps a key press to a change in the render options or the view, and tells the caller through the
 * returned KeyEffect what has to follow. Drawing style, shading and a view reset ask for a redraw,
 * while texture, opacity, projection and device settings ask for a reopen. Quit, help and save
 * change nothing here. keyHelp() lists the keys and settingsSummary() puts the options into words,
 * so both have to be kept in step with the key handling.
 */
#include "host/view/view_keys.h"

#include <cmath>
#include <cstdio>

namespace zview {

namespace {

using Style = zhost::DrawSettings::Style;

// Opacity moves in tenths; from the materials' own (below 0) a step starts
// at 1. The value is made as the option parser makes "0.7", so that the
// viewer and zadi-render --opacity agree to the bit.
float steppedOpacity(float opacity, int step) {
  // Rounding absorbs float error before the step: 0.7 stepped down goes 7, 6, 0.6. A negative
  // value stepped down goes 10, 9, 0.9, and stepped up it is capped at 1.
  int tenths = opacity < 0.0f ? 10 : static_cast<int>(std::lround(opacity * 10.0f));
  tenths += step;
  if (tenths < 0) tenths = 0;
  if (tenths > 10) tenths = 10;
  return static_cast<float>(tenths / 10.0);
}

}  // namespace

KeyEffect applyKey(SDL_Keycode key, SDL_Keymod mod, zhost::RenderOptions* options,
                   ViewState* view) {
  zhost::RenderOptions& o = *options;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  switch (key) {
    case SDLK_q:
    case SDLK_ESCAPE:
      return KeyEffect::Quit;
    case SDLK_F1:
    case SDLK_QUESTION:
      return KeyEffect::Help;
    case SDLK_SLASH:
      // SDL names a key by its unshifted symbol, so a question mark typed as shift and slash
      // arrives here.
      return shift ? KeyEffect::Help : KeyEffect::None;
    case SDLK_F12:
      return KeyEffect::Save;
    case SDLK_r:
      *view = ViewState{};
      return KeyEffect::Redraw;
    case SDLK_s:  // as modelled, flat, smooth
      // Two fields encode three states, as shading counts only while forceShading is set. The last
      // branch clears that flag, so the next press starts at flat again.
      if (!o.draw.forceShading) {
        o.draw.forceShading = true;
        o.draw.shading = zhost::Shading::Flat;
      } else if (o.draw.shading == zhost::Shading::Flat) {
        o.draw.shading = zhost::Shading::Smooth;
      } else {
        o.draw.forceShading = false;
        o.draw.shading = zhost::Shading::Smooth;
      }
      return KeyEffect::Redraw;
    case SDLK_w:
      // Wireframe and points share one field, so pressing w while points are on switches straight
      // to wireframe.
      o.draw.style = o.draw.style == Style::Wireframe ? Style::AsModelled : Style::Wireframe;
      return KeyEffect::Redraw;
    case SDLK_p:
      o.draw.style = o.draw.style == Style::Points ? Style::AsModelled : Style::Points;
      return KeyEffect::Redraw;
    case SDLK_t:  // perspective (as modelled), linear, off
      if (!o.materials.textures) {
        o.materials.textures = true;
        o.materials.linearTextures = false;
      } else if (!o.materials.linearTextures) {
        o.materials.linearTextures = true;
      } else {
        o.materials.textures = false;
        o.materials.linearTextures = false;
      }
      return KeyEffect::Reopen;
    case SDLK_d:
      o.materials.ditheredTextures = !o.materials.ditheredTextures;
      return KeyEffect::Reopen;
    case SDLK_o:  // the texture probe draws with the camera's projection
      o.parallel = !o.parallel;
      return KeyEffect::Reopen;
    case SDLK_z:
      o.device.depthBuffer = !o.device.depthBuffer;
      return KeyEffect::Reopen;
    case SDLK_g:
      // Any name other than MSWindowsWinG switches to it.
      o.device.name = o.device.name == "MSWindowsWinG" ? "MSWindows" : "MSWindowsWinG";
      return KeyEffect::Reopen;
    case SDLK_PLUS:
    case SDLK_KP_PLUS:
    // Lets plus work without shift on keyboards where it shares a key with equals.
    case SDLK_EQUALS:
      o.materials.opacity = steppedOpacity(o.materials.opacity, 1);
      return KeyEffect::Reopen;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      o.materials.opacity = steppedOpacity(o.materials.opacity, -1);
      return KeyEffect::Reopen;
    default:
      return KeyEffect::None;
  }
}

// The list is built on the first call and kept, so the returned reference stays valid afterwards.
const std::vector<std::string>& keyHelp() {
  static const std::vector<std::string> lines = {
      "left drag  turn, tilt    right drag, wheel  zoom",
      "middle drag  pan",
      "s  shading: as modelled, flat, smooth",
      "w  wireframe          p  points",
      "t  textures: perspective, linear, off",
      "d  dithered texture sampling",
      "o  parallel camera    z  depth buffering",
      "g  device: GDI or WinG (opens it again)",
      "+ -  opacity up, down",
      "r  reset the view     F12  save a PNG",
      "F1  these keys        q, Esc  quit",
  };
  return lines;
}

std::string settingsSummary(const zhost::RenderOptions& o) {
  std::string s;
  s += !o.draw.forceShading                     ? "shading as modelled"
       : o.draw.shading == zhost::Shading::Flat ? "flat"
                                                : "smooth";
  if (o.draw.style == Style::Wireframe) s += ", wireframe";
  if (o.draw.style == Style::Points) s += ", points";
  // Linear sampling is not mentioned while textures are off, even if its flag is set.
  s += !o.materials.textures        ? ", untextured"
       : o.materials.linearTextures ? ", linear textures"
                                    : ", perspective textures";
  if (o.materials.ditheredTextures) s += ", dithered";
  if (o.parallel) s += ", parallel";
  if (!o.device.depthBuffer) s += ", no depth";
  // A negative opacity leaves the materials their own, so there is no single value to print.
  if (o.materials.opacity >= 0.0f) {
    char text[32];
    std::snprintf(text, sizeof text, ", opacity %.1f", o.materials.opacity);
    s += text;
  }
  return s;
}

}  // namespace zview
