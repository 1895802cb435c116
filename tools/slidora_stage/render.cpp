#include "tools/slidora_stage/render.h"

#include <cstdlib>
#include <iostream>
#include <memory>

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>

#include "game/game.h"
#include "game/safe_file.h"
#include "platform/back_surface.h"
#include "view/frames.h"

namespace slidora::tool {

namespace {

// Fonts and painting need a GUI application; without a display the offscreen platform does.
std::unique_ptr<QGuiApplication> guiApplication() {
    if (QCoreApplication::instance()) return nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "slidora-stage";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

int runRender(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::cerr << "usage: slidora-stage render STAGE OUT.png\n";
        return 2;
    }
    Game game;
    std::string error;
    if (!game.LoadStage(args[0], &error)) {
        std::cerr << "slidora-stage render: " << error << '\n';
        return 1;
    }
    // Only now: a refused stage stays one line, without the platform's start-up chatter.
    const auto app = guiApplication();

    PictureList pictures;
    QString pictureError;
    if (!pictures.load(QStringLiteral(":/pictures"), &pictureError)) {
        std::cerr << "slidora-stage render: " << pictureError.toStdString() << '\n';
        return 1;
    }
    BackSurface surface(std::move(pictures));
    surface.setReady(true);

    // The game start: black fill, best score, then the board and the hero.
    drawStartFill(surface);
    drawBestScore(surface, game.state().BestScore);
    game.StartPlay();
    drawStartBoard(surface, game.state());

    // The name goes to the system as given, bytes and all; the picture is written whole or not at all.
    QByteArray png;
    QBuffer buffer(&png);
    std::string reason = "the picture cannot be encoded";
    if (!buffer.open(QIODevice::WriteOnly) || !surface.image().save(&buffer, "PNG") ||
        !replaceFileContent(args[1], std::string_view(png.constData(), static_cast<std::size_t>(png.size())), &reason)) {
        std::cerr << "slidora-stage render: cannot write " << args[1] << ": " << reason << '\n';
        return 1;
    }
    return 0;
}

}  // namespace slidora::tool
