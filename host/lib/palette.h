// The palette a scene asks for: the device's entries 10 to 245 shared
// between the shade ramps that the materials' colour words name and the
// colours of the textures, so that every shade level and texel has a
// palette colour close by.
#ifndef ZADI_HOST_LIB_PALETTE_H
#define ZADI_HOST_LIB_PALETTE_H

#include <cstdint>
#include <vector>

#include "host/lib/device.h"
#include "host/lib/image_file.h"

namespace zhost {

// setPaletteEntries with `exact` (colours shown as they are, such as the
// clear colour), the ramps of `colourWords` and up to half the entries for
// the most common colours of `pictures`. false if refused.
bool loadScenePalette(Device& device, const std::vector<int32_t>& colourWords,
                      const std::vector<const RgbImage*>& pictures,
                      const std::vector<Rgb>& exact = {});

}  // namespace zhost

#endif
