/*
 * Lists font families in order of preference, ending in the generic sans-serif, at a fixed pixel
 * size.
 */
#include "ui/dialog_font.h"

#include <QStringList>

namespace slidora {

QFont dialogFont() {
    QFont font;
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"), QStringLiteral("IPAGothic"),
                      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("sans-serif")});
    font.setPixelSize(12);
    return font;
}

}  // namespace slidora
