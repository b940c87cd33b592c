// The call log's format, planted faults, handle validation and the
// accounting of live objects.
#include <string>
#include <vector>

#include "tests/platform/machine_fixture.h"

namespace {

// Runs a typical palette and DIB section sequence, then compares the whole log. An added, dropped
// or reordered call changes the result, not just a different format.
TEST_F(Machine, LogLinesNameHandlesByKindAndOrdinal) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  // Backs the LOGPALETTE made on the next line, so it has to live until CreatePalette has read it.
  std::vector<unsigned char> storage;
  LOGPALETTE* logPalette = makeLogPalette(storage, 256);
  HPALETTE palette = CreatePalette(logPalette);
  // Returns the palette the DC started with. Stock objects are logged with ordinal 0, here PAL0,
  // and BMP0 for the bitmap further down.
  SelectPalette(memory, palette, TRUE);
  DibHeader h = dibHeader(640, -480, 8);
  // Set so that the logged biClrUsed is 256.
  h.header.biClrUsed = 256;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(memory, h.info(), DIB_PAL_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, dib);
  BitBlt(screen, 0, 0, 16, 8, memory, 2, 3, SRCCOPY);
  // A COLORREF keeps red in the low byte, so the log shows this colour as 0x00563412.
  SetPixel(memory, 1, 1, RGB(0x12, 0x34, 0x56));
  // Without this the section would still be selected, and the first DeleteObject would fail.
  SelectObject(memory, old);
  DeleteObject(dib);
  DeleteObject(dib);  // stale now: still logged by its name
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  const std::vector<std::string> expected = {
      "GetDC(hWnd=NULL) -> DC1",
      "CreateCompatibleDC(hdc=DC1) -> DC2",
      "CreatePalette(palVersion=0x00000300, palNumEntries=256) -> PAL1",
      "SelectPalette(hdc=DC2, hpal=PAL1, bForceBackground=1) -> PAL0",
      "CreateDIBSection(hdc=DC2, biWidth=640, biHeight=-480, biBitCount=8, biCompression=0, "
      "biClrUsed=256, iUsage=1, ppvBits=ptr, hSection=NULL, offset=0) -> BMP1",
      "SelectObject(hdc=DC2, h=BMP1) -> BMP0",
      "BitBlt(hdc=DC1, x=0, y=0, cx=16, cy=8, hdcSrc=DC2, x1=2, y1=3, rop=0x00CC0020) -> 1",
      "SetPixel(hdc=DC2, x=1, y=1, color=0x00563412) -> 0x00000000",
      "SelectObject(hdc=DC2, h=BMP0) -> BMP1",
      "DeleteObject(ho=BMP1) -> 1",
      "DeleteObject(ho=BMP1) -> 0",
      "DeleteDC(hdc=DC2) -> 1",
      "ReleaseDC(hWnd=NULL, hDC=DC1) -> 1",
  };
  // Compared before the palette is deleted, since that call would add a line of its own.
  EXPECT_EQ(logLines(), expected);
  DeleteObject(palette);
}

TEST_F(Machine, OrdinalsRestartAtResetAndTheLogEmpties) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(lastLogLine(), "CreateCompatibleDC(hdc=NULL) -> DC1");
  // Takes away the DC that is still open, along with the log and the ordinals.
  winsimReset();
  EXPECT_STREQ(winsimCallLog(), "");
  // A handle from before the reset is foreign now.
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // Drops the lines written since the reset, by DeleteDC and GetLastError. Clearing the log does
  // not touch the ordinals.
  winsimClearCallLog();
  HDC again = CreateCompatibleDC(nullptr);
  EXPECT_EQ(lastLogLine(), "CreateCompatibleDC(hdc=NULL) -> DC1");
  // The name DC1 is used again but the handle value is not, so the old handle cannot reach the new
  // DC.
  EXPECT_NE(again, dc);
  DeleteDC(again);
}

TEST_F(Machine, StringsAndPointersInTheLog) {
  LoadLibraryA("C:\\WINDOWS\\wing32.dll");
  // Called for its log line: the query is itself logged, with 126 for ERROR_MOD_NOT_FOUND.
  GetLastError();
  // This one becomes LIB1, because the failed load above used up no ordinal.
  HMODULE module = LoadLibraryA("wing32.dll");
  GetProcAddress(module, "WinGBitBlt");
  FreeLibrary(module);
  GetVersion();
  SetErrorMode(SEM_NOOPENFILEERRORBOX);
  // The log doubles each backslash inside a string, and the C++ literal doubles it again, hence
  // four.
  const std::vector<std::string> expected = {
      "LoadLibraryA(lpLibFileName=\"C:\\\\WINDOWS\\\\wing32.dll\") -> NULL",
      "GetLastError() -> 126",
      "LoadLibraryA(lpLibFileName=\"wing32.dll\") -> LIB1",
      "GetProcAddress(hModule=LIB1, lpProcName=\"WinGBitBlt\") -> ptr",
      "FreeLibrary(hLibModule=LIB1) -> 1",
      "GetVersion() -> 0x05650004",
      "SetErrorMode(uMode=0x00008000) -> 0x00000000",
  };
  EXPECT_EQ(logLines(), expected);
}

// Each planted fault fails its call as Windows would, sets the last error
// and marks the line; the call has no other effect.
TEST_F(Machine, PlantedFaultsFailTheNthCall) {
  // The count starts here, so the first call succeeds, the second fails and the third succeeds
  // again.
  winsimFailCall("CreateCompatibleDC", 2);
  HDC first = CreateCompatibleDC(nullptr);
  EXPECT_NE(first, nullptr);
  SetLastError(0);
  EXPECT_EQ(CreateCompatibleDC(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  // Just the first DC exists; the failed call created nothing.
  EXPECT_EQ(winsimLiveObjects("dc"), 1);
  HDC third = CreateCompatibleDC(nullptr);
  EXPECT_NE(third, nullptr);
  std::vector<std::string> lines = logLines();
  // Three creations, plus SetLastError and GetLastError, which are logged too. That puts the
  // failed creation at index 2 and the third at index 4.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], "CreateCompatibleDC(hdc=NULL) -> NULL [fault]");
  // The fault used up no ordinal, so the next DC is DC2.
  EXPECT_EQ(lines[4], "CreateCompatibleDC(hdc=NULL) -> DC2");
  DeleteDC(first);
  DeleteDC(third);
}

// Plants a fault on one function at a time and checks its failure value, its last error and its
// log line. The DCs and the bitmap are shared by all cases, which works because a failed call must
// leave them as they were.
TEST_F(Machine, FailureValuesByFunction) {
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(1, 1, 1, 16, nullptr);
  SelectObject(memory, bitmap);
  HDC screen = GetDC(nullptr);
  const struct {
    const char* function;
    DWORD error;
    // One signature for functions with different results. Calls that return a handle are reduced
    // to 0 or 1 by comparing with null, and CLR_INVALID and GDI_ERROR widen to 4294967295 on both
    // sides.
    long long (*call)(HDC memory, HDC screen, HBITMAP bitmap);
    long long failure;
  } cases[] = {
      {"SetPixel", ERROR_INVALID_PARAMETER,
       [](HDC m, HDC, HBITMAP) -> long long { return SetPixel(m, 0, 0, 0xFFFFFF); },
       static_cast<long long>(CLR_INVALID)},
      {"RealizePalette", ERROR_INVALID_PARAMETER,
       [](HDC, HDC s, HBITMAP) -> long long { return RealizePalette(s); },
       static_cast<long long>(GDI_ERROR)},
      {"GetBitmapBits", ERROR_INVALID_PARAMETER,
       [](HDC, HDC, HBITMAP b) -> long long {
         WORD pixel;
         return GetBitmapBits(b, 2, &pixel);
       },
       0},
      {"GetDC", ERROR_NOT_ENOUGH_MEMORY,
       [](HDC, HDC, HBITMAP) -> long long { return GetDC(nullptr) != nullptr; }, 0},
      {"LoadLibraryA", ERROR_MOD_NOT_FOUND,
       [](HDC, HDC, HBITMAP) -> long long { return LoadLibraryA("wing32.dll") != nullptr; }, 0},
      {"GetDeviceCaps", ERROR_INVALID_PARAMETER,
       [](HDC, HDC s, HBITMAP) -> long long { return GetDeviceCaps(s, BITSPIXEL); }, 0},
      {"DeleteDC", ERROR_INVALID_PARAMETER,
       [](HDC m, HDC, HBITMAP) -> long long { return DeleteDC(m); }, FALSE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    // Planted just before use, so the next call to that function is the one that fails.
    winsimFailCall(c.function, 1);
    SetLastError(0);
    EXPECT_EQ(c.call(memory, screen, bitmap), c.failure);
    EXPECT_EQ(GetLastError(), c.error);
    std::vector<std::string> lines = logLines();
    ASSERT_GE(lines.size(), 2u);
    // GetLastError has just logged a line of its own, so the failed call is the last but one.
    const std::string& line = lines[lines.size() - 2];
    // A match at position 0 means that the line begins with the function's name.
    EXPECT_EQ(line.rfind(c.function, 0), 0u) << line;
    EXPECT_NE(line.find(" [fault]"), std::string::npos) << line;
  }
  // None of the failed calls changed anything.
  EXPECT_EQ(winsimLiveObjects("dc"), 2);
  EXPECT_EQ(winsimLiveObjects("library"), 0);
  ReleaseDC(nullptr, screen);
  // This goes through the normal argument check with no fault planted, and the bitmap stays
  // selected.
  SelectObject(memory, GetStockObject(DEFAULT_PALETTE));  // refused: not a bitmap
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  DeleteDC(memory);
  DeleteObject(bitmap);
}

TEST_F(Machine, FaultsAreClearedByResetAndByNthZero) {
  winsimFailCall("GetVersion", 1);
  winsimFailCall("GdiFlush", 1);
  // An nth of 0 withdraws the fault planted one line earlier, so GdiFlush succeeds.
  winsimFailCall("GdiFlush", 0);
  EXPECT_TRUE(GdiFlush());
  // The GetVersion fault has not been used yet; if it outlived the reset, the next call would
  // fail.
  winsimReset();
  EXPECT_EQ(GetVersion(), 0x05650004UL);
}

// Handles are looked up, never dereferenced: stale, foreign and mismatched
// handles fail cleanly.
TEST_F(Machine, BadHandlesFailWithInvalidHandle) {
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(2, 2, 1, 8, nullptr);
  HWND window = winsimCreateWindow(4, 4);
  // Deleting both here turns the handles stale, while their values are still passed to the cases.
  DeleteDC(memory);
  DeleteObject(bitmap);
  HDC foreign = reinterpret_cast<HDC>(0x12345678);
  const struct {
    const char* what;
    // Returns true when the call was refused. The error code is checked once, in the loop.
    bool (*call)(HDC stale, HBITMAP staleBitmap, HDC foreign, HWND window);
  } cases[] = {
      {"stale DC", [](HDC d, HBITMAP, HDC, HWND) { return GetDeviceCaps(d, BITSPIXEL) == 0; }},
      {"foreign DC", [](HDC, HBITMAP, HDC f, HWND) { return SelectObject(f, nullptr) == nullptr; }},
      {"stale bitmap",
       [](HDC, HBITMAP b, HDC, HWND) {
         BITMAP out;
         return GetObjectA(b, sizeof(out), &out) == 0;
       }},
      {"bitmap as DC",
       [](HDC, HBITMAP b, HDC, HWND) {
         return CreateCompatibleDC(reinterpret_cast<HDC>(b)) == nullptr;
       }},
      {"DC of another window",
       [](HDC, HBITMAP, HDC, HWND w) {
         // The DC belongs to window w, so releasing it for a null window must fail. The proper
         // release afterwards avoids a leak and must leave the last error alone, because the loop
         // reads it later.
         HDC dc = GetDC(w);
         bool refused = ReleaseDC(nullptr, dc) == 0;
         ReleaseDC(w, dc);
         return refused;
       }},
      {"screen DC through DeleteDC",
       [](HDC, HBITMAP, HDC, HWND) {
         // A DC from GetDC has to go back through ReleaseDC; DeleteDC must refuse it and leave it
         // usable for that.
         HDC dc = GetDC(nullptr);
         bool refused = DeleteDC(dc) == FALSE;
         ReleaseDC(nullptr, dc);
         return refused;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has to set the error itself and cannot pass on the one before.
    SetLastError(0);
    EXPECT_TRUE(c.call(memory, bitmap, foreign, window));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  // Shows that the cases gave back the DCs they opened. The window still exists but is not part of
  // this total.
  EXPECT_EQ(winsimLiveObjects(nullptr), 0);
  winsimDestroyWindow(window);
}

TEST_F(Machine, SelectedBitmapsCannotBeDeletedOrSharedAcrossDcs) {
  HDC a = CreateCompatibleDC(nullptr);
  HDC b = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(2, 2, 1, 8, nullptr);
  HGDIOBJ stock = SelectObject(a, bitmap);
  // A bitmap can be in one DC at a time, so b refuses it and keeps its stock bitmap.
  EXPECT_EQ(SelectObject(b, bitmap), nullptr);
  EXPECT_FALSE(DeleteObject(bitmap));
  EXPECT_EQ(winsimLiveObjects("bitmap"), 1);
  // Deleting the DC deselects the bitmap without deleting it.
  EXPECT_TRUE(DeleteDC(a));
  EXPECT_EQ(winsimLiveObjects("bitmap"), 1);
  // With a gone the same selection succeeds. The value returned equals the one from a, so both DCs
  // started with the same stock bitmap.
  EXPECT_EQ(SelectObject(b, bitmap), stock);
  // Takes the bitmap out of b, without which the deletion below would be refused.
  EXPECT_EQ(SelectObject(b, stock), bitmap);
  EXPECT_TRUE(DeleteObject(bitmap));
  DeleteDC(b);
}

TEST_F(Machine, AccountingReturnsToZero) {
  HWND window = winsimCreateWindow(8, 8);
  HDC windowDc = GetDC(window);
  HDC memory = CreateCompatibleDC(windowDc);
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 8, nullptr);
  std::vector<unsigned char> storage;
  HPALETTE palette = CreatePalette(makeLogPalette(storage, 16));
  HMODULE module = LoadLibraryA("wing32.dll");
  // The window's DC and the memory DC count alike, whether they came from GetDC or
  // CreateCompatibleDC.
  EXPECT_EQ(winsimLiveObjects("dc"), 2);
  EXPECT_EQ(winsimLiveObjects("bitmap"), 1);
  EXPECT_EQ(winsimLiveObjects("palette"), 1);
  EXPECT_EQ(winsimLiveObjects("library"), 1);
  EXPECT_EQ(winsimLiveObjects("window"), 1);
  // 2 DCs, 1 bitmap, 1 palette and 1 library.
  EXPECT_EQ(winsimLiveObjects(nullptr), 5);  // windows belong to the tests
  // An unknown kind gives -1, so a misspelt name cannot pass for a count of zero.
  EXPECT_EQ(winsimLiveObjects("pens"), -1);
  FreeLibrary(module);
  DeleteObject(palette);
  DeleteObject(bitmap);
  DeleteDC(memory);
  // The DC must be released with the window it was obtained for.
  ReleaseDC(window, windowDc);
  EXPECT_EQ(winsimLiveObjects(nullptr), 0);
  winsimDestroyWindow(window);
  EXPECT_EQ(winsimLiveObjects("window"), 0);
  // Reset frees whatever is left.
  CreateCompatibleDC(nullptr);
  // Left loaded on purpose, with the DC created just above, so that the reset has something to
  // free.
  LoadLibraryA("wing32.dll");
  winsimReset();
  EXPECT_EQ(winsimLiveObjects(nullptr), 0);
}

TEST_F(Machine, ClearingTheLogKeepsLongRunsSmall) {
  for (int i = 0; i < 1000; ++i) GdiFlush();
  // A line is 15 characters long, so 1000 of them take at least 15000.
  EXPECT_GT(std::string(winsimCallLog()).size(), 10000u);
  winsimClearCallLog();
  EXPECT_STREQ(winsimCallLog(), "");
  GdiFlush();
  // The whole log is this one line with no newline after it, so nothing of the long run is left.
  EXPECT_STREQ(winsimCallLog(), "GdiFlush() -> 1");
}

}  // namespace
