#include "tools/slidora_stage/render.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>

#include "game/game.h"
#include "game/safe_file.h"
#include "platform/back_surface.h"
#include "platform/language.h"
#include "platform/user_paths.h"
#include "ui/settings_file.h"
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

// The choice in the game's settings file, read where the game beside this program reads it.
int gameLanguageChoice() {
    const QString beside = settingsFilePathFor(QCoreApplication::applicationDirPath() + QStringLiteral("/slidora"));
    return readSettingsFile(settingsFileFor(beside)).language;
}

}  // namespace

int runRender(const std::vector<std::string>& given) {
    std::vector<std::string> args;
    std::optional<Language> language;
    for (std::size_t i = 0; i < given.size(); ++i) {
        if (given[i] != "--lang") {
            args.push_back(given[i]);
            continue;
        }
        const std::string value = i + 1 < given.size() ? given[++i] : "";
        if (value != "ja" && value != "en") {
            std::cerr << "slidora-stage render: --lang takes ja or en\n";
            return 2;
        }
        language = value == "ja" ? Language::Japanese : Language::English;
    }
    if (args.size() != 2) {
        std::cerr << "usage: slidora-stage render STAGE OUT.png [--lang ja|en]\n";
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
    installLanguage(language.value_or(chosenLanguage(gameLanguageChoice())));

    QString pictureError;
    const PictureList& pictures = gamePictures(&pictureError);
    if (!pictureError.isEmpty()) {
        std::cerr << "slidora-stage render: " << pictureError.toStdString() << '\n';
        return 1;
    }
    BackSurface surface(pictures);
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
