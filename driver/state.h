// DriverState: the driver's one block of globals. Every subsystem keeps its
// state here, in its own section, so that an open can reset it in one place
// and a reader finds every mutable value of the driver in one file.
#ifndef ZADI_DRIVER_STATE_H
#define ZADI_DRIVER_STATE_H

#include <cstdint>

#include "driver/records.h"
#include "platform/wing.h"

struct MatchElement;  // a MatchLeaf or MatchNode of the colour matcher

// Box-filter state of the texture resampler, carried from row to row. Steps
// and positions are 16.16; the sums are a component times a 16.16 weight,
// 64 bits wide so that boxes of any size fit.
struct ResampleState {
  int32_t xStep;        // source columns per destination column
  int32_t yStep;        // source rows per destination row
  int32_t rowStep;      // destination rows per source row
  int64_t norm;         // reciprocal of the box area
  int32_t outRow;       // next destination row to write
  int32_t vpos;         // how much of that row the source rows have filled
  int32_t columns;      // destination columns summed: the texture width
  int32_t sourceWidth;  // source pixels per row the steps were made for
  int64_t sumRed[256];
  int64_t sumGreen[256];
  int64_t sumBlue[256];
};

struct DriverState {
  // --- device lifecycle ---------------------------------------------------
  HostContext* host = nullptr;
  HMODULE WinGLibrary = nullptr;
  WinGEntryPoints wing = {};
  // The bound library came from an open, not a probe: the next open
  // releases it, as it releases everything else an earlier open left.
  int32_t winGBoundByOpen = 0;
  HPALETTE paletteHandle = nullptr;
  int32_t versionClass = 0;  // 0 unsupported, 1 NT, 2 Windows 95, 3 Win32s
  int32_t outputMode = 0;    // 1 memory DIB, 2 DIB section, 3 WinG
  int32_t forceMemoryDib = 0;
  int32_t requestedDepth = 0;  // 0 detect, 8 or 16; kept across opens
  int32_t wantWinG = 0;
  int32_t paletteDevice = 1;
  int32_t indexedRaster = 1;
  int32_t displayDepth = 8;
  int32_t rasterDepth = 8;
  int32_t gammaOption = 0;
  int32_t keepDepth16 = 0;
  int32_t orientation = 0;  // -1, 0, 1
  int32_t paletteBackground = 0;
  DeviceQueryFn previousQuery = nullptr;
  DeviceControlFn previousControl = nullptr;
  RenderBeginFn previousRenderBegin = nullptr;
  int32_t zBufferEnabled = 1;  // kept across opens
  int32_t rendererDepth = 0;
  ClearDepthRectFn savedClearDepthRect = nullptr;

  // --- the ZBuffer: one block shared by every raster -------------------------
  uint32_t* zBuffer = nullptr;
  int32_t zBufferPitch = 0;  // bytes per row, 4 x width
  int32_t zBufferRows = 0;

  // --- tables built or allocated at open --------------------------------------
  int32_t* reciprocalTable = nullptr;  // 65 rows of 32 entries
  uint8_t* shadeTable = nullptr;       // 256-aligned, 4640 bytes (depth 8)
  void* shadeTableBlock = nullptr;
  uint8_t* textureShadeTable = nullptr;  // 256-aligned, 8192 or 1024 bytes
  void* textureShadeTableBlock = nullptr;
  uint8_t LogTable[256] = {};
  // The exact spans' lookup offset by the Denominator's top nine bits:
  // 256 + LogTable[bits 30..23] where bit 31 is set, else 0. 512 entries at
  // expTableBlock + 32768, just past both tables, so that a span reaches
  // them from its table pointers by a distance below 2^16 entries.
  const int32_t* lookupOffsets = nullptr;
  uint32_t* expTableBlock =
      nullptr;                   // 32768 entries: ExpTable, then its negation; then lookupOffsets
  uint32_t* ExpTable = nullptr;  // expTableBlock + 8192: indexed -8192..8191
  // -ExpTable[j] (mod 2^32), for the exact spans' falling coordinates:
  // expTableBlock + 16384 + 8192, indexed like ExpTable.
  uint32_t* negatedExpTable = nullptr;

  // --- the render target published by render begin ---------------------------
  uint8_t** currentRowTable = nullptr;
  int32_t currentPitch = 0;
  int32_t clipLimitX = 0;  // 16.16
  int32_t clipLimitY = 0;  // 16.16
  int32_t handlerMask = 7;
  const uint32_t* ColumnDither = nullptr;
  const uint32_t* RowDither = nullptr;
  const uint32_t* ColumnDitherB = nullptr;
  const uint32_t* RowDitherB = nullptr;

  // --- palette and colour -------------------------------------------------
  uint8_t PaletteRed[256] = {};
  uint8_t PaletteGreen[256] = {};
  uint8_t PaletteBlue[256] = {};
  uint32_t MatchableEntries[8] = {0xFFFFFC00u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                  0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x003FFFFFu};
  MatchElement* matchTree = nullptr;
  float gamma = 1.0f;
  uint8_t GammaDecodeTable[256] = {};
  uint8_t GammaEncodeTable[256] = {};
  float shadeKnee = 0.75f;  // kept across opens
  int32_t sineShading = 0;  // kept across opens

  // --- image import -------------------------------------------------------
  ResampleState resample = {};
};

extern DriverState driverState;

// The HostContext's embedded DeviceRecord, through the stored host pointer.
inline DeviceRecord* hostDevice() { return &driverState.host->device; }

#endif
