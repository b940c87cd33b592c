/*
 * Turns the Windows version, the host's options and the screen's capabilities into the depths and
 * output mode held in driverState. The version class and the options must be settled before
 * decideDepthAndMode runs, because it reads the requested depth and then hands over to
 * chooseOutputMode, which reads the rest.
 */
#include "driver/display.h"
#include "driver/codes.h"

#include "driver/state.h"
#include "driver/wing_binding.h"

namespace {
constexpr DWORD kNotNtPlatform = 0x80000000u;
}  // namespace

// The low byte is the major version and the next byte the minor: 0x80000A03 is 3.10 with the top
// bit set, which gives 3.
int32_t versionClassOf(DWORD version) {
  const uint32_t major = version & 0xFFu;
  const uint32_t minor = (version >> 8) & 0xFFu;
  if ((version & kNotNtPlatform) == 0) return (major == 3 && minor < 5) ? 0 : 1;
  return (major == 3 && minor < 95) ? 3 : 2;
}

void processOpenOptions(int32_t optionCount, OpenOption* options) {
  DriverState& s = driverState;
  for (int32_t i = 0; i < optionCount; ++i) {
    OpenOption& option = options[i];
    const int32_t value = option.value;
    bool accepted = true;
    // Bit 31 is masked off so that an array already marked by a probe is still recognised at the
    // open.
    switch (option.code & ~kOptionAccepted) {
      case kOptionNone:
        break;
      case kOptionGamma:
        s.gammaOption = value;
        break;
      case kOptionForceMemoryDib:
        s.forceMemoryDib = 1;
        break;
      case kOptionWantWinG:
        s.wantWinG = 1;
        break;
      case kOptionKeepDepth16:
        s.keepDepth16 = value;
        break;
      case kOptionOrientation:
        s.orientation = value < 0 ? -1 : (value > 0 ? 1 : 0);
        break;
      case kOptionRequestDepth:
        if (value == 8 || value == 16) {
          s.requestedDepth = value;
        } else {
          accepted = false;
        }
        break;
      default:
        accepted = false;
        break;
    }
    if (accepted) option.code |= kOptionAccepted;
  }
}

// Draws one white pixel into a 16-bit bitmap and reads its raw bits back: 0x7FFF answers 15,
// 0xFFFF answers 16.
int32_t depth15or16(HDC screen) {
  HDC memory = CreateCompatibleDC(screen);
  if (!memory) return 16;
  HBITMAP bitmap = CreateBitmap(1, 1, 1, 16, nullptr);
  if (!bitmap) {
    DeleteDC(memory);
    return 16;
  }
  int32_t answer = 16;
  HGDIOBJ previous = SelectObject(memory, bitmap);
  if (previous) {
    BYTE pixel[2] = {0, 0};
    if (SetPixel(memory, 0, 0, RGB(255, 255, 255)) != CLR_INVALID &&
        GetBitmapBits(bitmap, 2, pixel) >= 2) {
      // A 5-5-5 display drops the top bit of white.
      const uint32_t read = pixel[0] | (static_cast<uint32_t>(pixel[1]) << 8);
      answer = read == 0xFFFFu ? 16 : 15;
    }
    SelectObject(memory, previous);
  }
  // The DC goes first: it lets go of the bitmap even if the restore failed.
  DeleteDC(memory);
  DeleteObject(bitmap);
  return answer;
}

int32_t decideDepthAndMode() {
  DriverState& s = driverState;
  // A requested depth bypasses the screen entirely, so paletteDevice keeps the value it already
  // had.
  if (s.requestedDepth == 8 || s.requestedDepth == 16) {
    s.displayDepth = s.requestedDepth;
  } else {
    HDC screen = GetDC(nullptr);
    if (!screen) return 0;
    s.displayDepth = GetDeviceCaps(screen, BITSPIXEL);
    if (s.displayDepth == 16 && s.keepDepth16 == 0) s.displayDepth = depth15or16(screen);
    if ((GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) == 0) s.paletteDevice = 0;
    ReleaseDC(nullptr, screen);
  }
  chooseOutputMode();
  return 1;
}

void chooseOutputMode() {
  DriverState& s = driverState;
  s.outputMode = 0;
  // Tested first, so a forced memory DIB wins even when WinG is wanted too.
  if (s.forceMemoryDib) {
    s.outputMode = kOutputMemoryDib;
    s.rasterDepth = 8;
    return;
  }
  if (s.wantWinG) {
    if (bindWinG()) {
      s.outputMode = kOutputWinG;
      s.rasterDepth = 8;
      return;
    }
    // A failed binding is not an error: the wish is dropped and the version class decides below.
    s.wantWinG = 0;
  }
  if (s.versionClass == 3) {
    s.outputMode = bindWinG() ? kOutputWinG : kOutputMemoryDib;
    s.rasterDepth = 8;
    return;
  }
  s.outputMode = kOutputDibSection;
  // A display of 24 bits gets 16-bit rasters, while one found to be 15 bits falls under the limit
  // and gets 8-bit ones.
  s.rasterDepth = s.displayDepth >= 16 ? 16 : 8;
}
