// Writes the screens as the game composes them, for a person to look at:
//   view_shots FOLDER   ->  title.png play.png teaching_ja.png teaching_en.png slide_step.png flight.png success.png failure.png,
//                           and the result screens in English: success_en.png failure_en.png; the title
//                           with its notes: title_kept.png title_next.png, a crush at the stage's best:
//                           failure_sacrifice.png, the endings: ending_last.png ending_all.png
//                           ending_stars.png, and _en.png of each
#include <iostream>

#include <QGuiApplication>
#include <QImage>

#include "core/state.h"
#include "platform/back_surface.h"
#include "platform/language.h"
#include "view/ending_screen.h"
#include "view/frames.h"
#include "view/play_notes.h"

using namespace slidora;

namespace {

void startGame(BackSurface& surface, GameState& s) {
    s = GameState{};
    for (int i = 0; i < kBoardSize; ++i) s.Board[0][i] = s.Board[21][i] = s.Board[i][0] = s.Board[i][21] = tcPillar;
    s.Board[3][5] = tcStove;
    s.Board[8][16] = tcLitStove;
    s.Board[12][4] = tcSnowman;
    s.Board[15][9] = tcKerosene;
    s.Board[6][12] = tcSpring;
    s.Board[18][12] = tcBottle;
    s.Board[2][14] = tcLanding;
    s.Board[10][10] = tcStart;
    for (int i = 5; i < 9; ++i) s.Board[14][i] = tcPillar;
    s.HeroX = s.HeroY = 200;
    s.BestScore = 1234;
    drawStartFill(surface);
    drawBestScore(surface, s.BestScore);
    s.StageLoaded = 1;
    s.Direction = dirWaiting;
    s.Paused = 0;
    drawStartBoard(surface, s);
}

// The two result screens, each over the board of the game shown before.
template <typename Save>
void drawResultScreens(BackSurface& surface, GameState& s, Save save) {
    s.SpringFlight = 0;
    s.BottleCount = 3;
    s.BottleJustTaken = 1;
    s.KeroseneJustTaken = 0;
    s.GoalReached = 1;
    s.EndPhase = 1;
    s.TotalTiles = 87;
    s.BestScore = -1;
    // The hero steps onto a stove under the figures, a landing marker under the score: the card
    // keeps both from hiding a digit.
    s.HeroX = 260;
    s.HeroY = 280;
    s.Board[14][13] = tcStove;
    s.Board[15][8] = tcLanding;
    s.Direction = dirLeft;
    s.SlideTiles = 0;
    composeSlideStep(surface, s);
    save("success");

    startGame(surface, s);
    composeRestFrame(surface, s);
    s.BottleCount = 1;
    s.BottleJustTaken = 1;
    s.TotalTiles = 40;
    s.BestScore = 100;
    s.Crushed = 1;
    s.CrushSlide = 17;
    s.HeroX = 380;
    composeFailureScreen(surface, s);
    s.BestScore = 160;  // kept by the settlement between the two frames
    composeCrushedHero(surface, s);
    save("failure");

    // The same crush where no game on the stage scores more.
    DrawnState sacrifice = s;
    sacrifice.BestScore = 100;
    sacrifice.ProvenBest = 160;
    composeFailureScreen(surface, sacrifice);
    sacrifice.BestScore = 160;
    composeCrushedHero(surface, sacrifice);
    save("failure_sacrifice");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: view_shots FOLDER\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QString error;
    const PictureList& pictures = gamePictures(&error);
    if (!error.isEmpty()) {
        std::cerr << error.toStdString() << '\n';
        return 1;
    }
    BackSurface surface(pictures);
    surface.setReady(true);
    GameState s;
    auto save = [&](const char* name) { surface.image().save(folder + "/" + name); };

    drawTitle(surface, "3");
    save("title.png");

    startGame(surface, s);
    drawGameStartText(surface);
    save("start.png");

    composeRestFrame(surface, s);
    save("play.png");

    // The longest teaching lines of the shipped index, in the speech box as a game starts.
    StageIndexEntry teaching;
    teaching.noteJa = "つぶれても湯たんぽは点になる|クリアより高いことも";
    teaching.noteEn = "A crush still scores bottles:|it can beat a clear";
    composeNotedRestFrame(surface, s, teachingNotes(teaching, Language::Japanese));
    save("teaching_ja.png");
    composeNotedRestFrame(surface, s, teachingNotes(teaching, Language::English));
    save("teaching_en.png");

    s.HasKerosene = s.KeroseneJustTaken = 1;
    s.Direction = dirRight;
    s.SlideTiles = 6;
    s.TotalTiles = 23;
    s.HeroX = 244;
    composeSlideStep(surface, s);
    save("slide_step.png");

    s.SpringFlight = 1;
    s.HeroX = 240;
    s.HeroY = 65;
    composeFlightFrame(surface, s);
    save("flight.png");

    const GameState flight = s;
    for (const Language language : {Language::Japanese, Language::English}) {
        installLanguage(language);
        const char* const suffix = language == Language::English ? "_en.png" : ".png";
        s = flight;
        surface.fill(clBlack);
        drawResultScreens(surface, s, [&](const char* name) { save((std::string(name) + suffix).c_str()); });
        composeEndingScreen(surface, {30, 27, 20, 31000});
        save((std::string("ending_last") + suffix).c_str());
        composeEndingScreen(surface, {30, 30, 29, 38123});
        save((std::string("ending_all") + suffix).c_str());
        composeEndingScreen(surface, {30, 30, 30, 40000});
        save((std::string("ending_stars") + suffix).c_str());
        // The title with what Enter does: a kept game, then none with the next stage to clear.
        TitleNotes notes;
        notes.keptGame = true;
        notes.keptStage = 7;
        notes.keptSlides = 12;
        notes.nextStage = 5;
        notes.nextTitle = language == Language::English ? "Too fast" : "速すぎる";
        drawTitle(surface, "3");
        drawTitleNotes(surface, notes);
        save((std::string("title_kept") + suffix).c_str());
        notes.keptGame = false;
        drawTitle(surface, "3");
        drawTitleNotes(surface, notes);
        save((std::string("title_next") + suffix).c_str());
    }
    return 0;
}
