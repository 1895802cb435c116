#pragma once

#include <QFont>

namespace slidora {

// The side windows' font: a proportional Japanese Gothic face, 12 pixels.
QFont dialogFont();

}  // namespace slidora
