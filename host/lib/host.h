// Our host library: what a program needs to drive the zadi driver the way
// the host library does. Open a Device on a simulated Machine, make a
// Raster and a Window, describe a Scene (meshes, materials, textures, a
// camera and lights), prepare it for the device, then per Frame: begin,
// draw, show.
#ifndef ZADI_HOST_LIB_HOST_H
#define ZADI_HOST_LIB_HOST_H

#include "host/lib/camera.h"
#include "host/lib/clip.h"
#include "host/lib/device.h"
#include "host/lib/frame.h"
#include "host/lib/image_file.h"
#include "host/lib/lighting.h"
#include "host/lib/machine.h"
#include "host/lib/material.h"
#include "host/lib/maths.h"
#include "host/lib/mesh.h"
#include "host/lib/raster.h"
#include "host/lib/scene.h"
#include "host/lib/shapes.h"
#include "host/lib/texture.h"

#endif
