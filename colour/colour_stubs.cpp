// Placeholders for the palette, gamma and matcher until they are built.
#include "colour/gamma.h"
#include "colour/match.h"
#include "colour/palette.h"

// These bodies ignore their arguments, write nothing through the pointers and return fixed values;
// 23 and 221 equal the colour counts that default_palette.cpp returns, and linking both files
// together would define those two functions twice.
void capturePalette() {}
int32_t setPaletteEntries(int32_t, int32_t, uint8_t*) { return 0; }
int32_t getPaletteEntries(int32_t, int32_t, uint8_t*) { return 0; }
int32_t rendererQuery(int32_t, void*, int32_t) { return 0; }
int32_t rendererControl(int32_t, int32_t, void*, int32_t) { return 0; }
void setGamma(float) {}
void buildGammaTables() {}
void hsvToRgb(float, float, float, uint8_t*, uint8_t*, uint8_t*) {}
int32_t makeDefaultRamp(uint8_t*, float, float) { return 23; }
int32_t buildDefaultPalette(uint8_t*) { return 221; }
void prepareMatching() {}
int32_t matchColour(const uint8_t*) { return -1; }
void releaseMatchTree() {}
