// Display gamma, the gamma tables, HSV conversion and the default palette.
#ifndef ZADI_COLOUR_GAMMA_H
#define ZADI_COLOUR_GAMMA_H

#include <cstdint>

// Stores the value in `gamma` if it is positive (tested on its bit pattern).
void setGamma(float value);
// Rebuilds GammaDecodeTable and GammaEncodeTable from `gamma`.
void buildGammaTables();
void hsvToRgb(float hue, float saturation, float value, uint8_t* red, uint8_t* green,
              uint8_t* blue);
// 23 RGB triples; returns 23.
int32_t makeDefaultRamp(uint8_t* destination, float hue, float saturation);
// 221 RGB triples into a buffer of 256; returns 221.
int32_t buildDefaultPalette(uint8_t* buffer);

#endif
