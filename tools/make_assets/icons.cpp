// The game's icon and the stage file's icon for the desktop. Both are pixel art: drawn on a small
// grid (16, 24 or 32 pixels) and enlarged by a whole factor, so every size stays crisp.
#include "tools/make_assets/pictures.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace make_assets {
namespace {

// The hero sliding to the right, lit from the upper right as on the board.
// K outline, D O L H orange from shadow to highlight, E eye, W glint, S stem, G g leaf, B speed line.
constexpr std::array<std::string_view, 32> kHero32 = {
    "................................",
    "................................",
    "................................",
    "....................GggGG.......",
    "..................SGgggGG.......",
    "..................SGGGGG........",
    ".................S..............",
    ".................S..............",
    "............KKKKKKKKKK..........",
    "...........KOOOOLLLLLLK.........",
    ".........KKOOOOLLLLLLLLKK.......",
    "........KOOOOOOLLLLLHHHLLK......",
    "........KOOOOOLLLLLHHHHHLK......",
    ".......KOOOOOOLLLLLHHHHHLLK.....",
    "BBBBB.KOOOOOOOLLLLLHHHHHLLLK....",
    "......KOOOOOOOOLLLLLHHHLLLLK....",
    "......KOOOOOOOOLLLLLLLLLLLLK....",
    "......KOOOOOOEWOLLLEWLLLLLLK....",
    "......KOOOOOOEEOLLLEELLLLLLK....",
    "BBBB..KDOOOOOEEOOOLEELLLLOOK....",
    "......KDOOOOOOOOOOOOLLLOOOOK....",
    "......KDDOOOOOOOOOOOOOOOOOOK....",
    "......KDDDOOOOOOOOOOOOOOOOOK....",
    "......KDDDOOOOOOOOOOOOOOOOOK....",
    ".BBBB..KDDDOOOOOOOOOOOOOOOK.....",
    "........KDDDDOOOOOOOOOOOOK......",
    "........KDDDDDOOOOOOOOOOOK......",
    ".........KKDDDDDOOOOOOOKK.......",
    "...........KDDDDDDDDDDK.........",
    "............KKKKKKKKKK..........",
    "................................",
    "................................",
};

constexpr std::array<std::string_view, 24> kHero24 = {
    "........................",
    "........................",
    "................GgG.....",
    "..............SGggG.....",
    "..............SGGG......",
    ".............S..........",
    "..........KKKKKK........",
    "........KKOOLLLLKK......",
    ".......KOOOLLLLHHLK.....",
    "......KOOOOLLLHHHHLK....",
    ".....KOOOOOLLLHHHHLLK...",
    ".BBB.KOOOOOLLLLHHHLLK...",
    ".....KOOOOOLLLLLLLLLK...",
    "....KDOOOOEWLLLEWLLLOK..",
    "....KDOOOOEEOLLEELLOOK..",
    "BBB.KDOOOOOOOOOOLOOOOK..",
    ".....KDOOOOOOOOOOOOOK...",
    ".....KDDOOOOOOOOOOOOK...",
    ".....KDDDOOOOOOOOOOOK...",
    ".BBB..KDDDOOOOOOOOOK....",
    ".......KDDDDOOOOOOK.....",
    "........KKDDDDDDKK......",
    "..........KKKKKK........",
    "........................",
};

// Too small for speed lines: the hero alone.
constexpr std::array<std::string_view, 16> kHero16 = {
    "................",
    ".........GgG....",
    "........SGG.....",
    ".....KKKSKK.....",
    "....KOOLLLLK....",
    "...KOOLLLHHLK...",
    "..KOOOLLHHHHLK..",
    "..KOOOLLLHHLLK..",
    "..KOOOOLLLLLLK..",
    "..KOOOEOOELLOK..",
    "..KDOOEOOELOOK..",
    "..KDDOOOOOOOOK..",
    "...KDDOOOOOOK...",
    "....KDDDOOOK....",
    ".....KKKKKK.....",
    "................",
};

constexpr std::string_view kHeroKeys = ".KDOLHEWSGgB";
const std::array<QRgb, 12> kHeroColours = {
    qRgba(0, 0, 0, 0),   qRgb(92, 38, 6),   qRgb(200, 84, 10),  qRgb(246, 134, 22),
    qRgb(255, 184, 64),  qRgb(255, 236, 160), qRgb(52, 24, 8),  qRgb(255, 255, 255),
    qRgb(84, 96, 24),    qRgb(40, 140, 40), qRgb(128, 212, 64), qRgb(96, 184, 248),
};

template <std::size_t N>
constexpr bool wellFormed(const std::array<std::string_view, N>& rows) {
    for (std::string_view row : rows) {
        if (row.size() != N) return false;
        for (char c : row)
            if (kHeroKeys.find(c) == std::string_view::npos) return false;
    }
    return true;
}
static_assert(wellFormed(kHero32) && wellFormed(kHero24) && wellFormed(kHero16));

template <std::size_t N>
IndexedPicture fromRows(const std::array<std::string_view, N>& rows) {
    IndexedPicture picture;
    picture.width = picture.height = static_cast<int>(N);
    picture.palette.assign(kHeroColours.begin(), kHeroColours.end());
    picture.pixels.assign(N * N, 0);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.at(x, y) = static_cast<std::uint8_t>(kHeroKeys.find(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]));
    return picture;
}

// A sheet of paper with its corner folded, holding a small board: pillar ring, ice, the hero at
// the start and the stove at the far corner.
IndexedPicture stageSheet(int size) {
    enum { kClear, kEdge, kPaper, kFold, kPillar, kIce, kHero, kStove };
    struct Layout {
        int left, right, top, bottom, fold;  // the sheet
        int boardX, boardY, boardSize, cell;  // the board and the width of one ring or item
    };
    const Layout l = size == 16 ? Layout{2, 13, 0, 15, 4, 4, 7, 8, 1}
                   : size == 24 ? Layout{3, 20, 1, 22, 6, 6, 10, 12, 2}
                                : Layout{4, 27, 1, 30, 8, 8, 13, 16, 2};
    IndexedPicture picture;
    picture.width = picture.height = size;
    picture.palette = {qRgba(0, 0, 0, 0), qRgb(96, 104, 120), qRgb(252, 252, 252), qRgb(208, 214, 226),
                       qRgb(120, 120, 128), qRgb(150, 214, 255), qRgb(246, 134, 22), qRgb(214, 48, 30)};
    picture.pixels.assign(static_cast<std::size_t>(size * size), kClear);
    for (int y = l.top; y <= l.bottom; ++y) {
        const int diagonal = l.right - l.fold + (y - l.top);  // the folded-off corner lies right of it
        for (int x = l.left; x <= std::min(l.right, diagonal); ++x) {
            const bool edge = x == l.left || x == l.right || y == l.top || y == l.bottom || x == diagonal;
            picture.at(x, y) = edge ? kEdge : kPaper;
        }
    }
    // The fold: a triangle below the cut, edged on its left and bottom.
    for (int y = l.top; y <= l.top + l.fold; ++y)
        for (int x = l.right - l.fold; x <= l.right; ++x) {
            const int diagonal = l.right - l.fold + (y - l.top);
            if (x == l.right - l.fold || y == l.top + l.fold) picture.at(x, y) = kEdge;
            else if (x < diagonal) picture.at(x, y) = kFold;
        }
    for (int y = l.boardY; y < l.boardY + l.boardSize; ++y)
        for (int x = l.boardX; x < l.boardX + l.boardSize; ++x) {
            const bool ring = x < l.boardX + l.cell || x >= l.boardX + l.boardSize - l.cell || y < l.boardY + l.cell ||
                              y >= l.boardY + l.boardSize - l.cell;
            picture.at(x, y) = ring ? kPillar : kIce;
        }
    for (int dy = 0; dy < l.cell; ++dy)
        for (int dx = 0; dx < l.cell; ++dx) {
            picture.at(l.boardX + l.cell + dx, l.boardY + l.cell + dy) = kHero;
            picture.at(l.boardX + l.boardSize - 2 * l.cell + dx, l.boardY + l.boardSize - 2 * l.cell + dy) = kStove;
        }
    return picture;
}

// The largest grid that divides the size: 48 is the 24 grid doubled, 256 the 32 grid times eight.
int gridFor(int size) {
    for (int grid : {32, 24, 16})
        if (size % grid == 0) return grid;
    return 16;
}

IndexedPicture enlarged(const IndexedPicture& small, int size) {
    const int factor = size / small.width;
    IndexedPicture big;
    big.width = big.height = size;
    big.palette = small.palette;
    big.pixels.resize(static_cast<std::size_t>(size * size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) big.at(x, y) = small.pixels[static_cast<std::size_t>((y / factor) * small.width + x / factor)];
    return big;
}

}  // namespace

const std::vector<int>& iconSizes() {
    static const std::vector<int> sizes = {16, 24, 32, 48, 64, 128, 256};
    return sizes;
}

IndexedPicture makeAppIcon(int size) {
    const int grid = gridFor(size);
    const IndexedPicture small = grid == 32 ? fromRows(kHero32) : grid == 24 ? fromRows(kHero24) : fromRows(kHero16);
    return enlarged(small, size);
}

IndexedPicture makeStageIcon(int size) { return enlarged(stageSheet(gridFor(size)), size); }

QImage toImage(const IndexedPicture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            image.setPixel(x, y, picture.palette[picture.pixels[static_cast<std::size_t>(y * picture.width + x)]]);
    return image;
}

}  // namespace make_assets
