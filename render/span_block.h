// The SpanParameterBlock: the one plain block between triangle setup and the
// span routines. Setup fills it; span routines read and advance it and never
// see the host's records.
#ifndef ZADI_RENDER_SPAN_BLOCK_H
#define ZADI_RENDER_SPAN_BLOCK_H

#include <cstdint>

struct SpanVariantTable;  // the perspective span routines of one family

struct SpanParameterBlock {
  // Edges and rows (16.16 edge x).
  int32_t LeftX;
  int32_t RightX;
  int32_t RightXStep;
  int32_t LeftXStep;
  int32_t RowCount;
  uint8_t* RowAddress;
  int32_t RowPitch;
  uint32_t* DepthRowAddress;
  int32_t DepthRowPitch;
  uint32_t DitherRowSeed;
  uint32_t Opacity;
  uint32_t FlatColour;
  const uint8_t* TexelBase;
  const uint8_t* ShadeRow;
  uint32_t LeftParam;  // running smooth light or packed texture coordinates
  int32_t LeftParamStep;
  int32_t ParamStep;
  int32_t LeftLight;
  int32_t LeftLightStep;
  int32_t LightStep;
  uint32_t LeftDepth;
  int32_t LeftDepthStep;
  int32_t DepthStep;

  // Perspective handlers.
  uint32_t TopQ, NextQ, PrevQ;
  int32_t TopU, TopV, NextU, NextV, PrevU, PrevV;
  float TopDepth, NextDepth, PrevDepth;
  float DepthProduct[3];
  int32_t LeftUQ, LeftUQStep, LeftVQ, LeftVQStep;
  int32_t RightUQ, RightUQStep, RightVQ, RightVQStep;
  uint32_t LeftQ;
  int32_t LeftQStep;
  int32_t LeftShift;
  int32_t LeftV, LeftU;
  uint32_t RightQ;
  int32_t RightQStep;
  int32_t RightShift;
  int32_t RightV, RightU;
  int32_t DrawRightToLeft;

  // Perspective span working fields.
  uint32_t DepthValue;
  uint32_t UAccum, VAccum;
  int32_t UStep, VStep;
  uint32_t Denominator, DenominatorStep, DenominatorStep2;
  int32_t UExpPointer, VExpPointer;
  int32_t LightValue;
  uint32_t NoiseState;
  const SpanVariantTable* VariantTable;
  int32_t SpanLength;
};

// The span routines' own copies of render-begin values, refreshed by the
// device render begin so spans need not reach into DriverState.
struct SpanRenderCopies {
  const uint32_t* ColumnDither;
  const uint32_t* ColumnDitherB;
  int32_t currentPitch;
};

extern SpanParameterBlock spanBlock;
extern SpanRenderCopies spanCopies;

#endif
