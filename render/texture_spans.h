// The span routines of the linear texture handlers: one per handler, named
// after it. Each draws RowCount rows from the SpanParameterBlock and leaves
// its running fields advanced past the last row, so that a second call
// continues the same triangle.
#ifndef ZADI_RENDER_TEXTURE_SPANS_H
#define ZADI_RENDER_TEXTURE_SPANS_H

#include "render/shaded_spans.h"
#include "render/span_block.h"

void TexLinearUnlitSpan(SpanParameterBlock* block);
void TexLinearUnlitDepthSpan(SpanParameterBlock* block);               // inclusive
void TexLinearFlatLitSpan(SpanParameterBlock* block);
void TexLinearFlatLitDepthSpan(SpanParameterBlock* block);             // inclusive
void TexLinearSmoothLitSpan(SpanParameterBlock* block);
void TexLinearSmoothLitDepthSpan(SpanParameterBlock* block);           // strict
void TexLinearUnlitDitheredSpan(SpanParameterBlock* block);
void TexLinearUnlitDitheredDepthSpan(SpanParameterBlock* block);       // strict
void TexLinearFlatLitDitheredSpan(SpanParameterBlock* block);
void TexLinearFlatLitDitheredDepthSpan(SpanParameterBlock* block);     // strict
void TexLinearUnlitScreenDoorSpan(SpanParameterBlock* block);
void TexLinearUnlitScreenDoorDepthSpan(SpanParameterBlock* block);     // strict
void TexLinearFlatLitScreenDoorSpan(SpanParameterBlock* block);
void TexLinearFlatLitScreenDoorDepthSpan(SpanParameterBlock* block);   // strict
void TexLinearSmoothLitScreenDoorSpan(SpanParameterBlock* block);
void TexLinearSmoothLitScreenDoorDepthSpan(SpanParameterBlock* block); // strict

#endif
