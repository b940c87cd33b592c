// Logical palettes, selection and realisation into the system palette.
#include <vector>

#include "tests/platform/machine_fixture.h"

namespace {

// These tests follow colours from a logical palette, through selection into a DC and realisation,
// to the system palette, which is then read back through a fresh screen DC. Selecting a palette or
// editing its entries does not by itself change the system palette; RealizePalette does. Most
// tests use a ramp whose colours can be worked out from the index, so a misplaced entry shows up
// as a wrong colour.
std::vector<PALETTEENTRY> systemPalette() {
  std::vector<PALETTEENTRY> entries(256);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetSystemPaletteEntries(screen, 0, 256, entries.data()), 256u);
  ReleaseDC(nullptr, screen);
  return entries;
}

bool sameColour(const PALETTEENTRY& e, int r, int g, int b) {
  return e.peRed == r && e.peGreen == g && e.peBlue == b;
}

// A 256-entry palette whose entry i is (i, 255 - i, i / 2).
HPALETTE rampPalette() {
  std::vector<unsigned char> storage;
  LOGPALETTE* palette = makeLogPalette(storage, 256);
  for (int i = 0; i < 256; ++i) {
    // PC_NOCOLLAPSE asks for a slot of its own for each entry instead of a match with a colour
    // already there, so that entry i can be expected at index i.
    palette->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i),
                                           static_cast<BYTE>(i / 2), PC_NOCOLLAPSE};
  }
  return CreatePalette(palette);
}

TEST_F(Machine, SystemPaletteStartsWithTheStaticColoursAndBlack) {
  std::vector<PALETTEENTRY> entries = systemPalette();
  EXPECT_TRUE(sameColour(entries[0], 0, 0, 0));
  EXPECT_TRUE(sameColour(entries[7], 192, 192, 192));
  EXPECT_TRUE(sameColour(entries[9], 166, 202, 240));
  EXPECT_TRUE(sameColour(entries[246], 255, 251, 240));
  EXPECT_TRUE(sameColour(entries[248], 128, 128, 128));
  EXPECT_TRUE(sameColour(entries[255], 255, 255, 255));
  for (int i = 10; i < 246; ++i) EXPECT_TRUE(sameColour(entries[i], 0, 0, 0)) << i;
}

TEST_F(Machine, RealizationCopiesEntriesTenTo245) {
  HPALETTE palette = rampPalette();
  ASSERT_NE(palette, nullptr);
  HDC screen = GetDC(nullptr);
  HGDIOBJ stock = GetStockObject(DEFAULT_PALETTE);
  EXPECT_EQ(SelectPalette(screen, palette, FALSE), stock);
  // Indices 10 to 245 are 236 slots; the ten static colours at each end are not replaced.
  EXPECT_EQ(RealizePalette(screen), 236u);
  std::vector<PALETTEENTRY> entries = systemPalette();
  for (int i = 10; i < 246; ++i) {
    EXPECT_TRUE(sameColour(entries[i], i, 255 - i, i / 2)) << i;
  }
  // The static colours stay.
  EXPECT_TRUE(sameColour(entries[0], 0, 0, 0));
  EXPECT_TRUE(sameColour(entries[255], 255, 255, 255));
  // The stock palette realises nothing and leaves the last realisation.
  EXPECT_EQ(SelectPalette(screen, static_cast<HPALETTE>(stock), FALSE), palette);
  // Nothing is copied, so index 100 still shows the ramp colour (100, 155, 50) from the earlier
  // realisation.
  EXPECT_EQ(RealizePalette(screen), 0u);
  EXPECT_TRUE(sameColour(systemPalette()[100], 100, 155, 50));
  ReleaseDC(nullptr, screen);
  EXPECT_TRUE(DeleteObject(palette));
}

TEST_F(Machine, NonPaletteDisplayHasNoSystemPalette) {
  // A display without a palette: realising reports 0 entries and there is no system palette to
  // read.
  winsimSetDisplay(24, 0);
  HPALETTE palette = rampPalette();
  HDC screen = GetDC(nullptr);
  SelectPalette(screen, palette, FALSE);
  EXPECT_EQ(RealizePalette(screen), 0u);
  PALETTEENTRY entries[256];
  EXPECT_EQ(GetSystemPaletteEntries(screen, 0, 256, entries), 0u);
  // Back on a palette display nothing was realised meanwhile.
  winsimSetDisplay(8, 1);
  // Black is the starting value of index 100; the ramp would have put (100, 155, 50) there.
  EXPECT_TRUE(sameColour(systemPalette()[100], 0, 0, 0));
  ReleaseDC(nullptr, screen);
  DeleteObject(palette);
}

TEST_F(Machine, PaletteEntriesGetAndSet) {
  HPALETTE palette = rampPalette();
  EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 256u);  // the entry count
  PALETTEENTRY changed[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
  // Starting at 254 of 256, only two of the five entries fit. The array also holds just two, so
  // the clipping keeps the read within its bounds.
  EXPECT_EQ(SetPaletteEntries(palette, 254, 5, changed), 2u);  // clipped to the end
  PALETTEENTRY read[4] = {};
  // Ten entries asked for from 252 are cut to four, so read[0] is entry 252 and read[2] and
  // read[3] are the two changed above.
  EXPECT_EQ(GetPaletteEntries(palette, 252, 10, read), 4u);
  EXPECT_TRUE(sameColour(read[0], 252, 3, 126));
  EXPECT_TRUE(sameColour(read[2], 1, 2, 3));
  EXPECT_TRUE(sameColour(read[3], 4, 5, 6));
  EXPECT_EQ(read[1].peFlags, PC_NOCOLLAPSE);
  // A start equal to the entry count is past the end and gives 0.
  EXPECT_EQ(GetPaletteEntries(palette, 256, 1, read), 0u);
  // The system palette changes only when realised again.
  HDC screen = GetDC(nullptr);
  SelectPalette(screen, palette, FALSE);
  RealizePalette(screen);
  PALETTEENTRY entry{9, 9, 9, 0};
  SetPaletteEntries(palette, 20, 1, &entry);
  // The logical entry is already (9, 9, 9), but index 20 still shows the ramp's (20, 235, 10)
  // until the next realisation.
  EXPECT_TRUE(sameColour(systemPalette()[20], 20, 235, 10));
  RealizePalette(screen);
  EXPECT_TRUE(sameColour(systemPalette()[20], 9, 9, 9));
  ReleaseDC(nullptr, screen);
  DeleteObject(palette);
}

TEST_F(Machine, CreatePaletteRejectsBadHeaders) {
  std::vector<unsigned char> storage;
  LOGPALETTE* palette = makeLogPalette(storage, 4);
  // The same header is damaged one field at a time: first the version, then, with the version
  // restored, a count of zero.
  palette->palVersion = 0x200;
  EXPECT_EQ(CreatePalette(palette), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  palette->palVersion = 0x300;
  palette->palNumEntries = 0;
  EXPECT_EQ(CreatePalette(palette), nullptr);
  EXPECT_EQ(CreatePalette(nullptr), nullptr);
  EXPECT_EQ(winsimLiveObjects("palette"), 0);
}

// A palette deleted while selected leaves the DC with the default palette.
TEST_F(Machine, DeletingASelectedPaletteRestoresTheDefault) {
  HPALETTE palette = rampPalette();
  HDC memory = CreateCompatibleDC(nullptr);
  SelectPalette(memory, palette, TRUE);
  EXPECT_TRUE(DeleteObject(palette));
  EXPECT_EQ(winsimLiveObjects("palette"), 0);
  HGDIOBJ stock = GetStockObject(DEFAULT_PALETTE);
  // SelectPalette returns the palette that was selected before, so getting stock back shows the DC
  // had already dropped the deleted one.
  EXPECT_EQ(SelectPalette(memory, static_cast<HPALETTE>(stock), FALSE), stock);
  DeleteDC(memory);
}

}  // namespace
