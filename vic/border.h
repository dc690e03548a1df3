// The border's geometry, in one place: the border drawn once per line at
// cycle 63 (renderer.cpp) and the graphics cells, which leave out the pixels
// the border is going to cover (cells.h), both take it from here.
#pragma once

#include <cstdint>

// Columns 52-454 of a drawn line are the visible picture; the border's fill
// spans all of them above and below the display window.
inline constexpr int kBorderLeft = 52;
inline constexpr int kBorderPixels = 403;
inline constexpr int kBorderRight = kBorderLeft + kBorderPixels;  // first column after it

// Lines 14-298 are drawn; the display window is lines 51-250 ($33-$FA) with
// 25 rows, 55-246 ($37-$F6) with 24.
inline constexpr int64_t kFirstDrawnLine = 14;
inline constexpr int64_t kLastDrawnLine = 298;
inline constexpr int64_t kWindowTop25 = 51;
inline constexpr int64_t kWindowBottom25 = 250;
inline constexpr int64_t kWindowTop24 = 55;
inline constexpr int64_t kWindowBottom24 = 246;

// The window's columns (a sprite's X + 68): 92-411 (X 24-343) with 40
// columns, 99-402 (X 31-334) with 38.
inline constexpr int kWindowLeft40 = 92;
inline constexpr int kWindowRight40 = 411;
inline constexpr int kWindowLeft38 = 99;
inline constexpr int kWindowRight38 = 402;

// Drawn lines above and below the display window in both layouts: the border
// covers columns 52-454 of them whatever $D011 holds.
constexpr bool IsBorderOnlyLine(int64_t line) {
    return (line >= kFirstDrawnLine && line < kWindowTop25) ||
           (line > kWindowBottom25 && line <= kLastDrawnLine);
}
