/*
 * Turns a 32 x 32 character drawing of a pointing hand into an indexed picture, one character per
 * pixel, and returns it by value.
 */
#include "tools/make_assets/pictures.h"

namespace make_assets {
namespace {

// '#' black outline, 'o' white, ' ' transparent; the finger tip is at (7, 1).
const char* const kHand[32] = {
    "                                ",
    "      ###                       ",
    "     #ooo#                      ",
    "     #ooo#                      ",
    "     #ooo#                      ",
    "     #ooo#                      ",
    "     #ooo#                      ",
    "     #ooo####                   ",
    "     #ooo#ooo####               ",
    "     #ooo#ooo#ooo#              ",
    "     #ooo#ooo#ooo###            ",
    "     #ooo#ooo#ooo#oo#           ",
    " ### #ooo#ooo#ooo#oo#           ",
    "#ooo##oooooooooooooo#           ",
    "#oooo#oooooooooooooo#           ",
    " #oooooooooooooooooo#           ",
    " #oooooooooooooooooo#           ",
    "  #ooooooooooooooooo#           ",
    "   #oooooooooooooooo#           ",
    "    #oooooooooooooo#            ",
    "    #oooooooooooooo#            ",
    "     #ooooooooooooo#            ",
    "      #oooooooooooo#            ",
    "      #oooooooooooo#            ",
    "      ##############            ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
};

}  // namespace

IndexedPicture makeHandPoint() {
    IndexedPicture picture;
    picture.width = 32;
    picture.height = 32;
    // The order matters, since the loop below writes these positions as pixel values: 0 is
    // transparent, 1 black and 2 white. Three entries fit the 2 bits per pixel that main asks for
    // when it saves the cursor.
    picture.palette = {qRgba(0, 0, 0, 0), qRgb(0, 0, 0), qRgb(255, 255, 255)};
    picture.pixels.assign(32 * 32, 0);
    // Rows of the drawing are y and characters are x. Row 2 has '#' in column 5 and 'o' in column
    // 6, so pixel (5, 2) becomes 1 and (6, 2) becomes 2. Whatever is neither of the two characters
    // ends up transparent.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            picture.at(x, y) = kHand[y][x] == '#' ? 1 : kHand[y][x] == 'o' ? 2 : 0;
    return picture;
}

}  // namespace make_assets
