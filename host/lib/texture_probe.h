// Whether the driver draws a textured polygon with given flags: a small
// triangle drawn into a scratch raster, looked at for pixels. A host asks
// before it relies on a texturing path, so that a driver whose textured
// operations do not draw yet still shows every surface, untextured.
#ifndef ZADI_HOST_LIB_TEXTURE_PROBE_H
#define ZADI_HOST_LIB_TEXTURE_PROBE_H

#include <cstdint>

#include "host/lib/device.h"

namespace zhost {

// `slot`: a textured drawing operation; `renderFlags`: the material's;
// `projection`: the raster projection the scene is drawn with.
bool drawsTextured(Device& device, int slot, uint8_t renderFlags, int32_t projection);

}  // namespace zhost

#endif
