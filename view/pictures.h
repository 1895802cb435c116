#pragma once

#include <array>
#include <string_view>

#include "view/surface.h"

namespace slidora {

// How a named picture is cut into patterns: one row of equal cells, left to right.
struct PictureInfo {
    Picture picture;
    std::string_view name;  // the picture's name among the game's assets
    int patternWidth, patternHeight, patterns;
    bool transparent;  // pixels of exactly the key colour are not drawn
    Rgb key;
};

inline constexpr std::array<PictureInfo, 4> kPictures{{
    {Picture::maptip, "maptip", 20, 20, 10, false, clBlack},
    {Picture::pipo, "pipo", 20, 20, 6, true, clBlack},
    {Picture::migi, "migi", 200, 480, 1, true, 0xFF00FF},
    {Picture::title, "title", 640, 480, 1, false, clBlack},
}};

// Patterns of "pipo".
enum : int { pipoHero = 0, pipoCrushed = 1, pipoArrowUp = 2, pipoArrowDown = 3, pipoArrowRight = 4, pipoArrowLeft = 5 };

}  // namespace slidora
