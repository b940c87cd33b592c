// The eight span routines of the untextured polygons. Each draws RowCount
// rows from the SpanParameterBlock and leaves its running fields advanced
// past the last row, so that a second call continues the same triangle.
#ifndef ZADI_RENDER_SHADED_SPANS_H
#define ZADI_RENDER_SHADED_SPANS_H

#include "render/span_block.h"

using SpanRoutine = void (*)(SpanParameterBlock* block);

void FlatSpan(SpanParameterBlock* block);                 // FlatColour
void FlatDepthSpan(SpanParameterBlock* block);            // inclusive depth test
void FlatScreenDoorSpan(SpanParameterBlock* block);       // dither byte < Opacity
void FlatScreenDoorDepthSpan(SpanParameterBlock* block);  // opacity, then strict depth test
void SmoothSpan(SpanParameterBlock* block);               // dithered ramp entry
void SmoothDepthSpan(SpanParameterBlock* block);          // inclusive depth test
void SmoothScreenDoorSpan(SpanParameterBlock* block);
void SmoothScreenDoorDepthSpan(SpanParameterBlock* block);  // opacity, then strict depth

#endif
