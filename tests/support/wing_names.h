// The ten names WinG exports, in the order the driver binds them: the tests'
// own list, apart from the driver's and the simulated machine's, so that a
// name wrong in either shows.
#ifndef ZADI_TESTS_SUPPORT_WING_NAMES_H
#define ZADI_TESTS_SUPPORT_WING_NAMES_H

inline constexpr const char* kWinGNames[] = {
    "WinGCreateDC",
    "WinGRecommendDIBFormat",
    "WinGCreateBitmap",
    "WinGGetDIBPointer",
    "WinGGetDIBColorTable",
    "WinGSetDIBColorTable",
    "WinGCreateHalftonePalette",
    "WinGCreateHalftoneBrush",
    "WinGBitBlt",
    "WinGStretchBlt",
};

#endif
