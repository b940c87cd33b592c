// The line rasteriser of outlines and polylines: a 16.16 digital
// differential analyser that plots from the left end (for a vertical line,
// the first vertex) and never plots the right end.
#ifndef ZADI_RENDER_LINES_H
#define ZADI_RENDER_LINES_H

#include "driver/records.h"

// Draws the segment in the colour of `material` at `*light`.
void rasteriseLine(const VertexRecord* first, const VertexRecord* second,
                   const MaterialRecord* material, const int32_t* light);
// The same, plotting only where the stored depth is at most the line's
// (inclusive), and storing it.
void rasteriseLineDepth(const VertexRecord* first, const VertexRecord* second,
                        const MaterialRecord* material, const int32_t* light);

#endif
