// The gallery: one labelled tile per drawing operation of the primitive
// tables and per textured triangle handler, each its own raster shown into
// one window, so that every rendering path can be seen at a glance.
#ifndef ZADI_HOST_LIB_GALLERY_H
#define ZADI_HOST_LIB_GALLERY_H

#include <string>
#include <vector>

#include "host/lib/device.h"
#include "host/lib/render_options.h"

namespace zhost {

struct GalleryTile {
  std::string label;     // the operation's or the handler's name
  int slot;              // relative slot in the primitive tables
  uint8_t textureFlags;  // renderFlags lit, perspective, dithered (textured tiles)
  bool depth;            // drawn through DepthPrimitiveTable
};

// Every tile, in the order they are laid out.
std::vector<GalleryTile> galleryTiles();

// Renders the tiles and saves the window at `path`.
bool renderGallery(Device& device, const RenderOptions& options, const std::string& path,
                   std::string* error);

}  // namespace zhost

#endif
