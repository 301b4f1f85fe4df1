#pragma once

#include <algorithm>
#include <cmath>

// Positions and sizes of the main window and of everything on the monitor screen are held in
// twips (1/1440 inch), as the stored placement and the screen files keep them. The screen is
// drawn at the classic 96 dots per inch: 15 twips to a pixel.
inline constexpr int kTwipsPerPixel = 15;

// Twips to whole pixels, rounded to the nearest; kept within a range that any widget size
// call accepts, so a hand-edited store cannot overflow the conversion.
inline int twipsToPixels(double twips)
{
    if (!std::isfinite(twips)) {
        return 0;
    }
    const double pixels = std::clamp(twips / kTwipsPerPixel, -1.0e6, 1.0e6);
    return static_cast<int>(std::lround(pixels));
}

inline int pixelsToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}
