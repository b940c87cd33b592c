// Texture coordinates moved by whole repeats. The driver repeats a texture
// by the low 16 bits of u and v (16.16, 1.0 across the texture), but its
// perspective handlers take coordinates from 0 up to 256.0 only: a polygon
// whose coordinates lie elsewhere is moved there first, which changes none
// of the low bits the linear handlers see.
#ifndef ZADI_HOST_LIB_TEXTURE_REPEAT_H
#define ZADI_HOST_LIB_TEXTURE_REPEAT_H

#include "driver/records.h"

namespace zhost {

// Moves every corner's u by the same whole number of repeats so that the
// smallest lies in [0, 1.0), and every v likewise. False, with the corners
// left as they were, when some coordinate would still reach 256.0: the
// polygon spans too many repeats for the perspective handlers.
bool moveToFirstRepeat(VertexRecord* corners, int count);

}  // namespace zhost

#endif
