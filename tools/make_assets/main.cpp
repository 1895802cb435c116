// Writes every picture and sound of the game into one folder. The output is the same on
// every run, so the committed assets can be checked against a fresh run.

#include "tools/make_assets/paint.h"
#include "tools/make_assets/pictures.h"
#include "tools/make_assets/png.h"
#include "tools/make_assets/sounds.h"

#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

using namespace make_assets;

namespace {

// An empty error string means success. The result is handed back so that main can fold it into its
// exit code, and the message names the file that failed.
bool report(const QString& path, const QString& error) {
    if (error.isEmpty()) return true;
    std::fprintf(stderr, "make-assets: cannot write %s: %s\n", qPrintable(path), qPrintable(error));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Lettering needs fonts, and fonts need a GUI application; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while this object is constructed, so the variable has to be
    // set before it. The argument list and the font lookups below need the object to exist.
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The list includes the program name, so two entries mean exactly one folder was given.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: make-assets <output folder>\n");
        return 2;
    }
    // A substituted face would silently change every lettered picture.
    for (const QFont& font : {sansFont(), gothicFont()}) {
        // QFont holds the family that was asked for, QFontInfo the one that was really found; a
        // difference means a substitute was picked.
        if (QFontInfo(font).family() != font.family()) {
            std::fprintf(stderr, "make-assets: the font \"%s\" is not installed\n", qPrintable(font.family()));
            return 1;
        }
    }
    const QDir out(args[1]);
    for (const char* sub : {"pictures", "cursors", "sounds"}) {
        // mkpath also creates missing parents and succeeds when the folder is already there, so a
        // repeated run works.
        if (!out.mkpath(QString::fromLatin1(sub))) {
            std::fprintf(stderr, "make-assets: cannot create %s\n", qPrintable(out.filePath(QString::fromLatin1(sub))));
            return 1;
        }
    }
    auto path = [&out](const char* name) { return out.filePath(QString::fromLatin1(name)); };

    // The &= below evaluates its right side even when ok is already false. One failed file is
    // therefore reported and the others are still written; && would skip them.
    bool ok = true;
    // The last argument is the bits per pixel, which limits the palette: 8 allows 256 colours, 4
    // allows 16 and 2 allows 4.
    ok &= report(path("pictures/maptip.png"), writeIndexedPng(path("pictures/maptip.png"), makeMaptip(), 8));
    ok &= report(path("pictures/pipo.png"), writeRgbPng(path("pictures/pipo.png"), makePipo()));
    ok &= report(path("pictures/migi.png"), writeIndexedPng(path("pictures/migi.png"), makeMigi(), 4));
    ok &= report(path("pictures/title.png"), writeIndexedPng(path("pictures/title.png"), makeTitle(), 8));
    ok &= report(path("pictures/about.png"), writeRgbPng(path("pictures/about.png"), makeAbout()));
    ok &= report(path("cursors/handpoint.png"), writeIndexedPng(path("cursors/handpoint.png"), makeHandPoint(), 2));
    // The window shows the same icon the desktop menu does.
    ok &= report(path("icon.png"), writeRgbaPng(path("icon.png"), toImage(makeAppIcon(64))));
    for (int size : iconSizes()) {
        // Both markers take the same number, so 48 gives icons/hicolor/48x48.
        const QString folder = out.filePath(QStringLiteral("icons/hicolor/%1x%1").arg(size));
        const QString app = folder + QStringLiteral("/apps/" SLIDORA_APP_ID ".png");
        const QString stage = folder + QStringLiteral("/mimetypes/" SLIDORA_STAGE_ICON ".png");
        for (const QString& file : {app, stage}) {
            // Unlike a failed write, a folder that cannot be created ends the run at once.
            if (!QDir().mkpath(QFileInfo(file).path())) {
                report(file, QStringLiteral("its folder cannot be created"));
                return EXIT_FAILURE;
            }
        }
        // The icon palettes have 12 and 8 colours, so 4 bits are enough for both.
        ok &= report(app, writeIndexedPng(app, makeAppIcon(size), 4));
        ok &= report(stage, writeIndexedPng(stage, makeStageIcon(size), 4));
    }
    for (const QString& name : soundNames()) {
        const QString file = out.filePath(QStringLiteral("sounds/%1.wav").arg(name));
        ok &= report(file, writeWav(file, makeSound(name)));
    }
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
