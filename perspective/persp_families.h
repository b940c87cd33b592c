// The ten span families of the opaque perspective handlers and the six span
// routines of the screen-door ones. Each takes the SpanParameterBlock set up
// by its handler, draws RowCount rows and leaves the edges and running values
// stepped past the last row, so that a second call continues the triangle.
#ifndef ZADI_PERSPECTIVE_PERSP_FAMILIES_H
#define ZADI_PERSPECTIVE_PERSP_FAMILIES_H

#include "render/span_block.h"

void PerspSpansUnlit(SpanParameterBlock* block);       // texel
void PerspSpansFlatLit(SpanParameterBlock* block);     // ShadeRow[texel]
void PerspSpansUnlitDepth(SpanParameterBlock* block);  // inclusive depth test
void PerspSpansFlatLitDepth(SpanParameterBlock* block);
void PerspSpansSmoothLit(SpanParameterBlock* block);  // noise, dithered light
void PerspSpansSmoothLitDepth(SpanParameterBlock* block);
void PerspSpansUnlitDithered(SpanParameterBlock* block);  // noise, jittered fetch
void PerspSpansFlatLitDithered(SpanParameterBlock* block);
void PerspSpansUnlitDitheredDepth(SpanParameterBlock* block);
void PerspSpansFlatLitDitheredDepth(SpanParameterBlock* block);

// Screen-door: dither byte below Opacity, strict depth test in the Depth forms.
void PerspScreenDoorSpansUnlit(SpanParameterBlock* block);
void PerspScreenDoorSpansUnlitDepth(SpanParameterBlock* block);
void PerspScreenDoorSpansFlatLit(SpanParameterBlock* block);
void PerspScreenDoorSpansFlatLitDepth(SpanParameterBlock* block);
void PerspScreenDoorSpansSmoothLit(SpanParameterBlock* block);
void PerspScreenDoorSpansSmoothLitDepth(SpanParameterBlock* block);

#endif
