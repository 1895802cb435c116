// Writes every picture and sound of the game into one folder. The output is the same on
// every run, so the committed assets can be checked against a fresh run.

#include "tools/make_assets/paint.h"
#include "tools/make_assets/pictures.h"
#include "tools/make_assets/png.h"
#include "tools/make_assets/sounds.h"

#include <QDir>
#include <QFontInfo>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

using namespace make_assets;

namespace {

bool report(const QString& path, const QString& error) {
    if (error.isEmpty()) return true;
    std::fprintf(stderr, "make-assets: cannot write %s: %s\n", qPrintable(path), qPrintable(error));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Lettering needs fonts, and fonts need a GUI application; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: make-assets <output folder>\n");
        return 2;
    }
    // A substituted face would silently change every lettered picture.
    for (const QFont& font : {sansFont(), gothicFont()}) {
        if (QFontInfo(font).family() != font.family()) {
            std::fprintf(stderr, "make-assets: the font \"%s\" is not installed\n", qPrintable(font.family()));
            return 1;
        }
    }
    const QDir out(args[1]);
    for (const char* sub : {"pictures", "cursors", "sounds"}) {
        if (!out.mkpath(QString::fromLatin1(sub))) {
            std::fprintf(stderr, "make-assets: cannot create %s\n", qPrintable(out.filePath(QString::fromLatin1(sub))));
            return 1;
        }
    }
    auto path = [&out](const char* name) { return out.filePath(QString::fromLatin1(name)); };

    bool ok = true;
    ok &= report(path("pictures/maptip.png"), writeIndexedPng(path("pictures/maptip.png"), makeMaptip(), 8));
    ok &= report(path("pictures/pipo.png"), writeRgbPng(path("pictures/pipo.png"), makePipo()));
    ok &= report(path("pictures/migi.png"), writeIndexedPng(path("pictures/migi.png"), makeMigi(), 4));
    ok &= report(path("pictures/title.png"), writeIndexedPng(path("pictures/title.png"), makeTitle(), 8));
    ok &= report(path("pictures/about.png"), writeRgbPng(path("pictures/about.png"), makeAbout()));
    ok &= report(path("cursors/handpoint.png"), writeIndexedPng(path("cursors/handpoint.png"), makeHandPoint(), 2));
    ok &= report(path("icon.png"), writeRgbaPng(path("icon.png"), makeIcon()));
    for (const QString& name : soundNames()) {
        const QString file = out.filePath(QStringLiteral("sounds/%1.wav").arg(name));
        ok &= report(file, writeWav(file, makeSound(name)));
    }
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
