// The two languages: which one a player gets, that the English catalogue covers every text, and
// that every drawn text of both stays inside its box on the play and result screens.
#include "platform/language.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "core/score.h"
#include "solver/advice.h"
#include "stage/replay.h"
#include "stage/stage_file.h"
#include "stage/stage_index.h"
#include "stage/texts.h"
#include "platform/back_surface.h"
#include "tests/files/in_child.h"
#include "tests/platform/only_lang.h"
#include "view/draw_stage.h"
#include "view/frames.h"
#include "view/play_notes.h"
#include "view/result_screens.h"

namespace slidora {
namespace {

TEST(Language, FollowsTheMessagesLocale) {
    const struct {
        const char *lcAll, *lcMessages, *lang;
        Language expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, Language::Japanese},  // nothing set
        {"", "", "", Language::Japanese},
        {nullptr, nullptr, "ja_JP.UTF-8", Language::Japanese},
        {nullptr, nullptr, "ja", Language::Japanese},
        {nullptr, nullptr, "ja_JP.eucJP@mine", Language::Japanese},
        {nullptr, nullptr, "C", Language::Japanese},
        {nullptr, nullptr, "C.UTF-8", Language::Japanese},
        {nullptr, nullptr, "POSIX", Language::Japanese},
        {nullptr, nullptr, "en_US.UTF-8", Language::English},
        {nullptr, nullptr, "de_DE.UTF-8", Language::English},
        {nullptr, nullptr, "jam_JM", Language::English},  // Jamaican, not Japanese
        {nullptr, "ja_JP.UTF-8", "en_GB.UTF-8", Language::Japanese},  // messages before LANG
        {nullptr, "fr_FR.UTF-8", "ja_JP.UTF-8", Language::English},
        {"en_US.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", Language::English},  // LC_ALL before all
        {"C", "en_US.UTF-8", nullptr, Language::Japanese},
        {"", "en_US.UTF-8", "ja_JP.UTF-8", Language::English},  // an empty one is skipped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " / " + (c.lcMessages ? c.lcMessages : "-") + " / " +
                     (c.lang ? c.lang : "-"));
        EXPECT_EQ(languageOfLocale(c.lcAll, c.lcMessages, c.lang), c.expected);
    }
}

// LANGUAGE as gettext reads it: its first language the game has, unless the locale is C or unset.
TEST(Language, FollowsTheFirstLanguageOfLanguageTheGameHas) {
    const struct {
        const char *list, *lang;
        Language expected;
    } cases[] = {
        {"en", "ja_JP.UTF-8", Language::English},
        {"fr:de:ja_JP:en", "en_US.UTF-8", Language::Japanese},  // the first one the game has
        {"fr:en_GB", "ja_JP.UTF-8", Language::English},
        {"fr:de", "ja_JP.UTF-8", Language::Japanese},  // none it has: the locale decides
        {"jam:en", "ja_JP.UTF-8", Language::English},
        {"", "en_US.UTF-8", Language::English},
        {"en", "C.UTF-8", Language::Japanese},  // gettext ignores LANGUAGE under C
        {"en", nullptr, Language::Japanese},
        {nullptr, "de_DE.UTF-8", Language::English},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list ? c.list : "-") + " / " + (c.lang ? c.lang : "-"));
        EXPECT_EQ(languageOfLocale(c.list, nullptr, nullptr, c.lang), c.expected);
    }
}

TEST(Language, TheSettingOverridesTheLocale) {
    const struct {
        const char* lang;
        int choice;
        Language expected;
    } cases[] = {
        {"ja_JP.UTF-8", 0, Language::Japanese}, {"en_US.UTF-8", 0, Language::English},
        {"en_US.UTF-8", 1, Language::Japanese}, {"ja_JP.UTF-8", 2, Language::English},
        {"C", 2, Language::English},            {"C", 7, Language::Japanese},  // unknown: automatic
    };
    test::OnlyLang locale;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " choice " + std::to_string(c.choice));
        locale.set(c.lang);
        EXPECT_EQ(chosenLanguage(c.choice), c.expected);
    }
}

// The catalogue brought up to date with the code, in a copy: a text added to the code comes in
// unfinished, one gone from it would be dropped, and every entry must read as English.
TEST(Catalogue, CoversEveryTextInTheCodeAndEveryEntryIsFinished) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("slidora_en.ts"));
    QProcess update;
    update.start(QStringLiteral(SLIDORA_SOURCE_DIR "/tools/update-catalogue"), {copy});
    ASSERT_TRUE(update.waitForFinished(120000));
    ASSERT_EQ(update.exitCode(), 0) << update.readAllStandardError().toStdString();
    EXPECT_EQ(update.readAllStandardError().toStdString(), "");  // lupdate's warnings: a text it could not read

    QFile original(QStringLiteral(SLIDORA_SOURCE_DIR "/translations/slidora_en.ts")), updated(copy);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    ASSERT_TRUE(updated.open(QIODevice::ReadOnly));
    EXPECT_EQ(updated.readAll(), original.readAll()) << "run tools/update-catalogue and translate what is new";

    updated.seek(0);
    QXmlStreamReader xml(&updated);
    QString source;
    int messages = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
            ++messages;
        } else if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            const QString english = xml.readElementText();
            SCOPED_TRACE(source.toStdString());
            EXPECT_EQ(type, QString()) << "unfinished or no longer used";
            EXPECT_FALSE(english.trimmed().isEmpty());
            // The same arguments, the same line breaks, and a key for every menu letter.
            for (const char* mark : {"%1", "%2", "%3", "\n", "[*]"})
                EXPECT_EQ(english.count(QLatin1String(mark)), source.count(QLatin1String(mark))) << mark;
            EXPECT_EQ(english.contains(QLatin1Char('&')), source.contains(QLatin1Char('&')));
            // English reads in Latin letters: no kana or kanji left behind.
            EXPECT_FALSE(std::any_of(english.begin(), english.end(), [](QChar c) {
                return (c.unicode() >= 0x3040 && c.unicode() <= 0x30FF) || (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF);
            })) << english.toStdString();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(messages, 0);
}

// Draws on the real back surface and writes down each text with its font, to be measured alone.
struct DrawnText {
    int x, y;
    std::string text;
    Rgb colour;
    int points;
    unsigned style;
};

class CapturingSurface : public Surface {
public:
    explicit CapturingSurface(BackSurface& target) : target_(target) {}
    std::vector<DrawnText> texts;

    bool ready() override { return true; }
    void fill(Rgb colour) override { target_.fill(colour); }
    void fillRect(int x, int y, int width, int height, Rgb colour) override {
        target_.fillRect(x, y, width, height, colour);
    }
    void drawPattern(Picture picture, int n, int x, int y) override { target_.drawPattern(picture, n, x, y); }
    void setFont(Rgb colour, int points, unsigned style) override {
        colour_ = colour, points_ = points, style_ = style;
        target_.setFont(colour, points, style);
    }
    void setFontColour(Rgb colour) override {
        colour_ = colour;
        target_.setFontColour(colour);
    }
    void setFontSize(int points) override {
        points_ = points;
        target_.setFontSize(points);
    }
    void textOut(int x, int y, std::string_view utf8) override {
        texts.push_back({x, y, std::string(utf8), colour_, points_, style_});
        target_.textOut(x, y, utf8);
    }
    int textWidth(std::string_view utf8) override { return target_.textWidth(utf8); }
    void present() override {}

private:
    BackSurface& target_;
    Rgb colour_ = 0;
    int points_ = 10;
    unsigned style_ = 0;
};

// The pixels a text covers, drawn alone on a plain surface.
QRect inkOf(const DrawnText& t) {
    constexpr Rgb ground = 0x123456;  // no text is drawn in it
    BackSurface surface{PictureList{}};
    surface.setReady(true);
    surface.fill(ground);
    surface.setFont(t.colour, t.points, t.style);
    surface.textOut(t.x, t.y, t.text);
    QRect ink;
    const QImage& image = surface.image();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFFu) != ground) ink |= QRect(x, y, 1, 1);
    return ink;
}

// A glyph may reach a pixel or two left of where its text is placed.
constexpr int kBearing = 2;

// The box each text is drawn in, as the screens lay them out: the speech box and the item box of
// the panel, the panel's heading, the strip under the board, and the board with its result lines,
// where a label ends before the number drawn after it on its row.
QRect boxOf(const DrawnText& t, const std::vector<DrawnText>& frame) {
    if (t.x >= 440) {
        if (t.y >= 280 && t.y < 350) return QRect(QPoint(448, 281), QPoint(631, 349));  // speech box
        if (t.y >= 90 && t.y < 270) return QRect(QPoint(448, 90), QPoint(631, 265));    // item box
        return QRect(QPoint(440, 0), QPoint(639, 480));
    }
    if (t.y >= 440) return QRect(QPoint(t.x - kBearing, 440), QPoint(439, 480));  // the strip under the board
    int right = 439;
    for (const DrawnText& other : frame)
        if (other.y == t.y && other.x > t.x) right = std::min(right, other.x - 1);
    return QRect(QPoint(t.x - kBearing, 0), QPoint(right, 439));
}

GameState playing() {
    GameState s;
    s.Paused = 0;
    GameState::fillBoard(s.Board, tcFloor);
    s.HeroX = s.HeroY = 200;
    s.TotalTiles = 888;
    return s;
}

// Every screen that draws a text, with the largest numbers a game can show.
std::vector<std::vector<DrawnText>> everyDrawnText() {
    std::vector<std::vector<DrawnText>> frames;
    auto capture = [&frames](auto&& draw) {
        BackSurface back{PictureList{}};
        back.setReady(true);
        CapturingSurface surface(back);
        draw(surface);
        frames.push_back(std::move(surface.texts));
    };
    auto rest = [&](auto&& setUp) {
        capture([&](Surface& surface) {
            GameState s = playing();
            setUp(s);
            composeRestFrame(surface, s);
        });
    };
    rest([](GameState& s) { s.SpringFlight = 1; });
    rest([](GameState& s) { s.BottleCount = 3, s.BottleJustTaken = 1; });
    rest([](GameState& s) { s.HasKerosene = 1, s.KeroseneJustTaken = 1; });
    rest([](GameState& s) { s.GoalReached = 1; });
    rest([](GameState& s) {
        s.GoalReached = 1, s.HasKerosene = 1;
        s.Board[10][10] = tcStove;
    });
    rest([](GameState& s) { s.StoveNoKerosene = 1; });
    for (const bool success : {true, false})
        capture([&](Surface& surface) {
            DrawnState s = playing();
            s.BottleCount = 40, s.TotalTiles = 999, s.BestScore = -1, s.ProvenBest = 19999, s.HintUsed = 1;
            success ? drawSuccessScreen(surface, s) : drawFailureScreen(surface, s);
        });
    // A crush kept as a new best, and one at the stage's best: the card says which, under every line.
    for (const bool atBest : {false, true})
        capture([&](Surface& surface) {
            DrawnState s = playing();
            s.BottleCount = 40, s.TotalTiles = 999, s.BestScore = -1, s.HintUsed = 1, s.KeepsBest = 1;
            s.ProvenBest = atBest ? failureScore(s) : 19999;
            drawFailureScreen(surface, s);
        });
    capture([&](Surface& surface) {
        GameState s = playing();
        s.Crushed = 1, s.CrushSlide = 21;
        composeFailureScreen(surface, s);
    });
    capture([](Surface& surface) { drawGameStartText(surface); });
    std::vector<PlayNotes> notes = {thinkingNotes(), stoveOutOfReachNotes(false), stoveOutOfReachNotes(true),
                                    sacrificeNotes(1234), hintNotes({Hint::Kind::NoEnd}), hintNotes({Hint::Kind::Unsettled})};
    for (const std::int32_t direction : {dirUp, dirDown, dirLeft, dirRight})
        for (const bool success : {true, false})
            for (const bool proven : {true, false})
                notes.push_back(hintNotes({Hint::Kind::Move, direction, 19999, success, proven}));
    // A sacrifice against the clear still open.
    notes.push_back(hintNotes({Hint::Kind::Move, dirLeft, 19999, false, true, 19999}));
    for (const PlayNotes& n : notes)
        capture([&](Surface& surface) { composeNotedRestFrame(surface, playing(), n); });
    return frames;
}

// The result lines in the pixel rows their ink covers: no two lines may share a row.
std::string overlappingResultLines(bool success) {
    BackSurface back{PictureList{}};
    back.setReady(true);
    CapturingSurface surface(back);
    DrawnState s = playing();
    s.BottleCount = 40, s.TotalTiles = 999, s.BestScore = -1, s.ProvenBest = 19999, s.HintUsed = 1;
    s.KeepsBest = 1;  // a new best: the failure screen says so in a line of its own
    success ? drawSuccessScreen(surface, s) : drawFailureScreen(surface, s);
    std::map<int, std::pair<int, int>> rows;  // line's y -> its ink's top and bottom
    for (const DrawnText& t : surface.texts) {
        if (t.x >= 440 || t.y >= 440 || t.y == 0) continue;  // the panel, the strip, the headline
        const QRect ink = inkOf(t);
        auto [it, fresh] = rows.try_emplace(t.y, ink.top(), ink.bottom());
        if (!fresh) it->second = {std::min(it->second.first, ink.top()), std::max(it->second.second, ink.bottom())};
    }
    if (rows.size() < 6u) return "only " + std::to_string(rows.size()) + " lines";
    for (auto a = rows.begin(), b = std::next(a); b != rows.end(); ++a, ++b)
        if (a->second.second >= b->second.first)
            return "the line at " + std::to_string(a->first) + " reaches row " + std::to_string(a->second.second) +
                   ", the one at " + std::to_string(b->first) + " starts at " + std::to_string(b->second.first);
    return {};
}

class DrawnTexts : public ::testing::TestWithParam<Language> {
protected:
    void TearDown() override { installLanguage(Language::Japanese); }
};

TEST_P(DrawnTexts, ResultLinesNeverShareAPixelRow) {
    installLanguage(GetParam());
    EXPECT_EQ(overlappingResultLines(true), "") << "success screen";
    EXPECT_EQ(overlappingResultLines(false), "") << "failure screen";
}

TEST_P(DrawnTexts, StayInsideTheirBoxes) {
    installLanguage(GetParam());
    QSet<QString> seen;
    for (const auto& frame : everyDrawnText())
        for (const DrawnText& t : frame) {
            seen.insert(QString::fromStdString(t.text));
            const QRect ink = inkOf(t), box = boxOf(t, frame);
            SCOPED_TRACE(t.text + " at " + std::to_string(t.x) + "," + std::to_string(t.y));
            EXPECT_FALSE(ink.isEmpty());
            EXPECT_TRUE(box.contains(ink)) << "ink " << ink.left() << ".." << ink.right() << " x " << ink.top() << ".."
                                           << ink.bottom() << ", box " << box.left() << ".." << box.right() << " x "
                                           << box.top() << ".." << box.bottom();
        }
    // Every drawn text of the catalogue was on one of the screens above.
    QFile catalogue(QStringLiteral(SLIDORA_SOURCE_DIR "/translations/slidora_en.ts"));
    ASSERT_TRUE(catalogue.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&catalogue);
    QString context;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("name")) context = xml.readElementText();
        if (xml.name() == QLatin1String("source") && context == QLatin1String("Screen")) {
            const QString source = xml.readElementText();
            const QString shown = QString::fromStdString(gameText("Screen", source.toUtf8().constData()));
            const bool pattern = source.contains(QLatin1String("%1"));
            EXPECT_TRUE(pattern ? std::any_of(seen.begin(), seen.end(),
                                              [&](const QString& s) { return s.startsWith(shown.section(QLatin1String("%1"), 0, 0)); })
                                : seen.contains(shown))
                << source.toStdString() << " was never drawn";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, DrawnTexts, ::testing::Values(Language::Japanese, Language::English),
                         [](const auto& info) { return info.param == Language::Japanese ? "Japanese" : "English"; });

// The English texts are really there, and Japanese is the texts of the code, untouched.
TEST(Catalogue, EnglishReplacesTheTextsAndJapaneseKeepsThem) {
    installLanguage(Language::English);
    EXPECT_EQ(gameText("Screen", "成功"), "CLEAR!");
    EXPECT_EQ(QCoreApplication::translate("slidora::MainWindow", "ReTry(&R)"), QStringLiteral("&Retry"));
    installLanguage(Language::Japanese);
    EXPECT_EQ(gameText("Screen", "成功"), "成功");
    EXPECT_EQ(QCoreApplication::translate("slidora::MainWindow", "ReTry(&R)"), QStringLiteral("ReTry(&R)"));
    // Qt's own buttons and dialogs speak Japanese too.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
}

// The reasons under a file or stage message are the player's language too: Japanese has no Latin
// word left in it (names and numbers aside), English reads as it always has.
TEST(Catalogue, FileReasonsSpeakTheInstalledLanguage) {
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const std::string dir = temporary.path().toStdString();
    const auto write = [&](const std::string& name, const std::string& bytes) {
        const std::string path = dir + "/" + name;
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                                                           static_cast<qint64>(bytes.size()));
        return path;
    };
    const std::string board(484, '0');
    const std::string huge = write("huge.ST2", board + "\r\n");
    ASSERT_TRUE(QFile::resize(QString::fromStdString(huge), (1 << 20) + 1));
    const std::string shortBoard = write("short.ST2", "9999\r\n");
    const std::string kept = write("kept.ST2", board + "5\r\n");
    const std::string missing = dir + "/missing.ST2";
    const auto loadError = [](const std::string& path) {
        std::string error;
        EXPECT_FALSE(readStageFile(path, &error));
        return error;
    };

    const struct {
        const char* name;
        std::function<std::string()> reason;
        std::string english;
    } cases[] = {
        {"a folder given as a stage", [&] { return loadError(dir); }, dir + ": not a regular file (a folder)"},
        {"a file over the size limit", [&] { return loadError(huge); },
         huge + ": not a stage: the file is larger than 1048576 bytes"},
        {"a board too short", [&] { return loadError(shortBoard); },
         shortBoard + ": not a stage: the board needs 484 cells, the file has 4"},
        {"no file", [&] { return loadError(missing); }, missing + ": No such file or directory"},
        {"a full disk", [&] {
             return testing::inChild({.fileSizeLimit = static_cast<long>(board.size() + 3)}, [&] {
                 return saveBestScore(kept, *parseStage(board + "5\r\n"), 1000).message;
             });
         }, "Cannot write " + kept + "\nFile too large"},
        {"a second line", [&] { return parseStage(board + "5\r\nnotes\r\n")->writeBackProblem; },
         "there is more after the first line"},
        {"an index line of too few fields", [] {
             std::string error;
             EXPECT_FALSE(parseStageIndex("a.ST2\tone\n", &error));
             return error;
         }, "line 1: needs 16 fields separated by tabs, has 2"},
        {"a replay without a score", [] {
             std::string error;
             EXPECT_FALSE(parseReplay("RD", &error));
             return error;
         }, "not a replay: no blank between the moves and the score"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        installLanguage(Language::Japanese);
        std::string japanese = c.reason();
        EXPECT_FALSE(japanese.empty());
        for (const std::string& path : {kept, huge, shortBoard, missing, dir})
            if (const auto at = japanese.find(path); at != std::string::npos) japanese.erase(at, path.size());
        EXPECT_TRUE(std::none_of(japanese.begin(), japanese.end(), [](char ch) {
            return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
        })) << japanese;
        installLanguage(Language::English);
        EXPECT_EQ(c.reason(), c.english);
    }
    installLanguage(Language::Japanese);
}

}  // namespace
}  // namespace slidora

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
