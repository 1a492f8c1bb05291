// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Lengths are centimetres everywhere inside the program; other units appear only at the edges
// (the window's layout in twips, screen pixels, printer points and dots), converted here.
namespace sleevium {

inline constexpr double kCmPerInch = 2.54;
inline constexpr double kMmPerCm = 10;
inline constexpr double kPointsPerInch = 72;
// A twip is 1/1440 inch, the unit the window's layout is designed in.
inline constexpr double kTwipsPerInch = 1440;

constexpr double cmFromInches(double inches) { return inches * kCmPerInch; }
constexpr double cmFromPoints(double points) { return points / kPointsPerInch * kCmPerInch; }
constexpr double cmFromTwips(double twips) { return twips / kTwipsPerInch * kCmPerInch; }

// Device dots (pixels) at a resolution given in dots per inch.
constexpr double dotsPerCm(double dotsPerInch) { return dotsPerInch / kCmPerInch; }
constexpr double dotsFromCm(double cm, double dotsPerInch) { return cm * dotsPerCm(dotsPerInch); }
constexpr double cmFromDots(double dots, double dotsPerInch)
{
    return dots / dotsPerCm(dotsPerInch);
}
constexpr double dotsFromTwips(double twips, double dotsPerInch)
{
    return twips / kTwipsPerInch * dotsPerInch;
}

} // namespace sleevium
