#pragma once

#include <QColor>
#include <QString>

namespace slidora::test {

// Plain pictures with the game's sizes, depths, pattern grids, key colours and panel regions,
// in flat colours a test can check pixel by pixel.
namespace standIn {

// "maptip" tile n is one flat colour; "pipo" pattern n a 10 x 10 square of its colour in the
// middle of the black key.
QColor tile(int n);
QColor sprite(int n);
constexpr QRgb kPanelBlue = 0xFF0000FF;
constexpr QRgb kTitleColour = 0xFF336699;

// Writes maptip.png, pipo.png, migi.png and title.png into the folder.
void write(const QString& folder);

}  // namespace standIn
}  // namespace slidora::test
