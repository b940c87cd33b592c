// Nearest-colour matching over the matchable palette entries.
#ifndef ZADI_COLOUR_MATCH_H
#define ZADI_COLOUR_MATCH_H

#include <cstdint>

void prepareMatching();
// Palette index nearest to three bytes red, green, blue; -1 without candidates.
int32_t matchColour(const uint8_t* rgb);
void releaseMatchTree();

#endif
