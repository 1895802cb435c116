#include "tools/slidora_stage/render.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>

#include "core/game.h"
#include "stage/safe_file.h"
#include "stage/stage_file.h"
#include "stage/stage_index.h"
#include "platform/back_surface.h"
#include "platform/language.h"
#include "platform/user_paths.h"
#include "platform/settings_file.h"
#include "view/frames.h"
#include "view/play_notes.h"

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

// Why the picture may not go to out, or "" when it may: only a new file or a PNG is replaced, so a
// slip of the arguments cannot turn a stage (the one drawn, or another), a replay or anything else
// into a picture.
std::string refusalOfOutput(const std::string& stage, const std::string& out) {
    struct stat there {}, drawn {};
    if (::stat(out.c_str(), &there) != 0) return {};  // a new file (or a reason the write will give)
    if (::stat(stage.c_str(), &drawn) == 0 && there.st_dev == drawn.st_dev && there.st_ino == drawn.st_ino)
        return "it is the stage being drawn";
    if (!S_ISREG(there.st_mode)) return "it is not a regular file";
    const int fd = ::open(out.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    static constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char start[sizeof kPngSignature] = {};
    const ssize_t n = ::read(fd, start, sizeof start);
    ::close(fd);
    if (n != static_cast<ssize_t>(sizeof start) || std::memcmp(start, kPngSignature, sizeof start) != 0)
        return "it holds something that is not a PNG picture (a stage or a replay, say); give a new name";
    return {};
}

// What the speech box says as a game on the stage starts: the rule its line in the index beside it
// brings, as the game finds it (the file's name, and the board the line was measured on). An
// index that is missing or does not read brings none, as in the game.
PlayNotes startNotesOf(const std::string& stagePath, const BoardArray& cells, Language language) {
    const std::filesystem::path index = std::filesystem::path(stagePath).parent_path() / "index.tsv";
    std::string ignored;
    const auto text = readRegularFile(index.string(), kMaxStageFileBytes, &ignored);
    if (!text) return {};
    const auto entries = parseStageIndex(*text);
    if (!entries) return {};
    const std::string name = std::filesystem::path(stagePath).filename().string();
    for (const StageIndexEntry& entry : *entries)
        if (entry.file == name) return entry.board == boardKey(cells) ? teachingNotes(entry, language) : PlayNotes{};
    return {};
}

}  // namespace

int runRender(const std::vector<std::string>& given) {
    std::vector<std::string> args;
    std::optional<Language> language;
    bool atRest = false;
    for (std::size_t i = 0; i < given.size(); ++i) {
        if (given[i] == "--at-rest") {
            atRest = true;
            continue;
        }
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
        std::cerr << "usage: slidora-stage render STAGE OUT.png [--lang ja|en] [--at-rest]\n";
        return 2;
    }
    Game game;
    std::string error;
    if (!game.LoadStage(args[0], &error)) {
        std::cerr << "slidora-stage render: " << error << '\n';
        return 1;
    }
    if (const std::string refusal = refusalOfOutput(args[0], args[1]); !refusal.empty()) {
        std::cerr << "slidora-stage render: will not write " << args[1] << ": " << refusal << '\n';
        return 1;
    }
    // Only now: a refused stage stays one line, without the platform's start-up chatter.
    const auto app = guiApplication();
    const Language drawnLanguage = language.value_or(chosenLanguage(gameLanguageChoice()));
    installLanguage(drawnLanguage);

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
    if (atRest) {
        // Then, as the play session goes on: "GAME START!" for the start delay, the first frame at
        // rest over it, and the stage's rule in the speech box.
        drawGameStartText(surface);
        composeRestFrame(surface, game.state());
        std::string ignored;
        const auto stage = readStageFile(args[0], &ignored);
        const PlayNotes notes = stage ? startNotesOf(args[0], stage->cells, drawnLanguage) : PlayNotes{};
        if (!notes.empty()) composeNotedRestFrame(surface, game.state(), notes);
    }
    // The picture is in its language; the tool itself speaks English, reasons for a failure included.
    installLanguage(Language::English);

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
