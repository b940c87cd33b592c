/*
 * Holds the storage for the shared span block and render-begin copies.
 */
#include "render/span_block.h"

SpanParameterBlock spanBlock;
SpanRenderCopies spanCopies;
