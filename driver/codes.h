// The numbers that a host and the driver share: output modes, open options,
// query and control codes and the positions of the drawing operations in the
// two primitive tables. Both sides name them from here, so that a code is
// written down once.
#ifndef ZADI_DRIVER_CODES_H
#define ZADI_DRIVER_CODES_H

#include <cstdint>

// DriverState `outputMode`: how rasters are stored and shown.
constexpr int32_t kOutputMemoryDib = 1;   // packed DIB in a heap block
constexpr int32_t kOutputDibSection = 2;  // DIB section in a memory DC
constexpr int32_t kOutputWinG = 3;        // WinG bitmap in a WinG DC

// Open options (OpenOption code; the driver sets bit 31 of an accepted code).
constexpr uint32_t kOptionAccepted = 0x80000000u;
constexpr uint32_t kOptionNone = 1;   // accepted, does nothing
constexpr uint32_t kOptionGamma = 2;  // value nonzero: gamma 2.2
constexpr uint32_t kOptionForceMemoryDib = 1000;
constexpr uint32_t kOptionWantWinG = 1001;
constexpr uint32_t kOptionKeepDepth16 = 1002;   // a 16-bit display is not tested for 15 bits
constexpr uint32_t kOptionOrientation = 1003;   // WinG rows: -1 top-down, 1 bottom-up
constexpr uint32_t kOptionRequestDepth = 1004;  // 8 or 16: the display depth to assume

// Device-level query codes (`deviceQuery`).
constexpr int32_t kQueryPaletteDevice = 3;
constexpr int32_t kQueryPaletteHandle = 4;
constexpr int32_t kQueryPaletteSize = 5;
constexpr int32_t kQueryFirstHostEntry = 6;
constexpr int32_t kQueryLastHostEntry = 7;
constexpr int32_t kQueryDeviceType = 12;
constexpr int32_t kQueryDepthBuffering = 16;
constexpr int32_t kQueryMemoryDib = 1000;
constexpr int32_t kQueryMemoryDibAgain = 1001;  // the same test as kQueryMemoryDib
constexpr int32_t kQueryWinG = 1002;
constexpr int32_t kQueryPaletteBackground = 1003;

// Renderer-level query codes, reached through `deviceQuery`.
constexpr int32_t kQueryDepth = 1;
constexpr int32_t kQueryIsDepth8 = 2;
constexpr int32_t kQueryHighestLight = 8;  // 31.0 as float bits
constexpr int32_t kQueryConstant9 = 9;
constexpr int32_t kQueryConstant10 = 10;
constexpr int32_t kQueryShadeLevels = 11;
constexpr int32_t kQueryConstant13 = 13;
constexpr int32_t kQuerySineShading = 17;
constexpr int32_t kQueryShadeKnee = 18;  // float bits

// Device-level control codes (`deviceControl`).
constexpr int32_t kControlDepthBuffering = 7;
constexpr int32_t kControlStretch = 1000;  // data: StretchRequest
constexpr int32_t kControlPaletteBackground = 1001;
constexpr int32_t kControlRequestDepth = 1002;  // 8 or 16, for the next open

// Renderer-level control codes, reached through `deviceControl`.
constexpr int32_t kControlColourWord = 1;  // data: three floats; value: level
constexpr int32_t kControlShadeEntry = 2;
constexpr int32_t kControlSineShading = 8;
constexpr int32_t kControlShadeKnee = 9;  // data: float
constexpr int32_t kControlSetEntryColour = 10;
constexpr int32_t kControlGetEntryColour = 11;
constexpr int32_t kControlRebuildShades = 12;
constexpr int32_t kControlGetMatchable = 13;
constexpr int32_t kControlSetMatchable = 14;

// Relative slots of the drawing operations in PlainPrimitiveTable and
// DepthPrimitiveTable.
constexpr int kSlotDrawPointsFlat = 0;
constexpr int kSlotDrawPointsSmooth = 1;
constexpr int kSlotDrawOutlineFlat = 4;
constexpr int kSlotDrawOutlineSmooth = 5;
constexpr int kSlotDrawPolylineFlat = 8;
constexpr int kSlotDrawPolylineSmooth = 9;
constexpr int kSlotDrawPolygonFlat = 12;
constexpr int kSlotDrawPolygonSmooth = 13;
constexpr int kSlotDrawPolygonFlatScreenDoor = 14;
constexpr int kSlotDrawPolygonSmoothScreenDoor = 15;
constexpr int kSlotDrawTexturedFlat = 20;
constexpr int kSlotDrawTexturedSmooth = 21;
constexpr int kSlotDrawTexturedFlatScreenDoor = 22;
constexpr int kSlotDrawTexturedSmoothScreenDoor = 23;

// `transformVertices` mode: 2 computes outcodes and projects only vertices
// inside the view volume; any other value projects every vertex.
constexpr int32_t kTransformClip = 2;
constexpr int32_t kTransformProject = 0;

// VertexRecord `outcode`: the six clip bits (the top two are the host's).
constexpr uint8_t kOutcodeLeft = 0x01;    // X < 0
constexpr uint8_t kOutcodeRight = 0x02;   // X > Z (parallel: X > 1)
constexpr uint8_t kOutcodeTop = 0x04;     // Y < 0
constexpr uint8_t kOutcodeBottom = 0x08;  // Y > Z (parallel: Y > 1)
constexpr uint8_t kOutcodeNear = 0x10;
constexpr uint8_t kOutcodeFar = 0x20;
constexpr uint8_t kOutcodeClipBits = 0x3F;

// Raster `projection`.
constexpr int32_t kProjectionPerspective = 1;
constexpr int32_t kProjectionParallel = 2;

#endif
