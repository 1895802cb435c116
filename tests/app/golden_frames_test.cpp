// The frames and cues of a set of games, compared with recordings made from the game as it played
// before its loop was rebuilt: every frame the player sees must look the same, and every cue must
// come in the same place between them. The recordings are the files in golden/; run with
// SLIDORA_RECORD_GOLDEN=1 to write them anew (only where the game is meant to look different).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/main_window.h"
#include "platform/back_surface.h"
#include "tests/app/driven_window.h"
#include "tests/app/frame_log.h"
#include "tests/core/board_fixture.h"

namespace fs = std::filesystem;
using namespace slidora;
using namespace slidora::test;

namespace {

struct Scenario {
    const char* name;
    const char* what;                     // what the recording shows, for the file's header
    std::vector<std::string> stage;       // see tests/core/board_fixture.h
    const char* actions;                  // U D L R: a move; A: the program becomes active again
};

std::vector<std::string> crushColumn() {
    std::vector<std::string> rows{"#", "#@", "#.", "#b"};
    while (rows.size() < 17) rows.push_back("#.");
    return rows;  // row 17 and below are pillars: 15 tiles down from the start
}

const Scenario kScenarios[] = {
    {"push", "a slide of ten tiles pushes a snowman; a second move bumps into it from a standing start",
     {"#", "#@..........m..#"}, "RR"},
    {"crush", "a bottle on the way, fifteen tiles into a pillar, the failure screen with a better score",
     crushColumn(), "D"},
    {"goal", "over the unlit stove (its remark), the kerosene, back onto the stove: the success screen "
             "stays while the rest of the slide goes on unseen",
     {"#", "#@.s.k.#"}, "RL"},
    {"bottle", "a bottle taken, its label, icon and lines, then a move back", {"#", "#@.b..#"}, "RL"},
    {"kerosene", "the kerosene taken, then the redraw when the program becomes active again",
     {"#", "#@..k..#"}, "RA"},
    {"spring-flight", "onto a spring, the flight with its pause, the landing, on to a pillar",
     {"#", "#", "#@j#", "#", "#", "####x..#"}, "R"},
    {"spring-cycle", "a landing marker in line with its spring: thrown once, the move ends on the spring",
     {"#", "#", "#", "#@xj#"}, "R"},
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

fs::path goldenFile(const Scenario& s) { return fs::path(SLIDORA_GOLDEN_DIR) / (std::string(s.name) + ".frames"); }

class GoldenFrames : public ::testing::TestWithParam<Scenario> {
protected:
    void SetUp() override {
        // Every sound and pulse on, whatever earlier windows of this run have read.
        std::ofstream((dir.path() / "slidora.ini").string()) << "[Setting]\ndata1=0\ndata2=0\ndata3=0\ndata4=0\n";
        ASSERT_NO_FATAL_FAILURE(openDrivenWindow(clock, (dir.path() / "slidora.ini").string(), 60.0, window, refresh));
        window->applicationActivated();  // reads the settings
        logger = std::make_unique<LoggingSurface>(window->surface(), log);
        window->drawThrough(*logger);
        window->playCuesThrough(*logger, *logger);
    }

    // Plays a scenario the way the player would, on a 60 Hz display: start the stage, then each
    // action, each time until nothing moves on screen any more.
    void play(const Scenario& s) {
        window->startStage(QString::fromStdString(dir.write("stage.ST2", slidora::testing::stageFileText(s.stage))));
        refresh->untilStill();
        for (const char* a = s.actions; *a; ++a) {
            if (*a == 'A') {
                window->applicationActivated();
                continue;
            }
            const Qt::Key key = *a == 'U' ? Qt::Key_Up : *a == 'D' ? Qt::Key_Down : *a == 'L' ? Qt::Key_Left : Qt::Key_Right;
            QTest::keyPress(window.get(), key);
            QTest::keyRelease(window.get(), key);
            refresh->untilStill();
        }
    }

    DrivenClock clock;
    DrivenRefresh* refresh = nullptr;
    slidora::testing::TempDir dir;
    std::unique_ptr<MainWindow> window;
    FrameLog log;
    std::unique_ptr<LoggingSurface> logger;
};

TEST_P(GoldenFrames, LookAndSoundAsRecorded) {
    const Scenario& s = GetParam();
    play(s);

    if (qEnvironmentVariableIsSet("SLIDORA_RECORD_GOLDEN")) {
        std::ofstream out(goldenFile(s), std::ios::binary);
        out << "# " << s.name << ": " << s.what << ".\n# Stage:";
        for (const auto& row : s.stage) out << " " << row;
        out << "\n# Actions: " << s.actions << "\n";
        out << formatLog(log);
        ASSERT_TRUE(out.good());
        GTEST_SKIP() << "recorded " << goldenFile(s);
    }

    std::ifstream in(goldenFile(s), std::ios::binary);
    ASSERT_TRUE(in) << "no recording " << goldenFile(s);
    std::stringstream text;
    text << in.rdbuf();
    const Seen expected = replay(parseLog(text.str()));
    const Seen actual = replay(log);

    if (actual.events != expected.events) {
        std::size_t i = 0;
        while (i < actual.events.size() && i < expected.events.size() && actual.events[i] == expected.events[i]) ++i;
        auto around = [i](const std::vector<std::string>& events) {
            std::string text;
            for (std::size_t k = i < 3 ? 0 : i - 3; k < std::min(events.size(), i + 4); ++k)
                text += (k == i ? "[" : "") + events[k] + (k == i ? "] " : " ");
            return text;
        };
        FAIL() << "frames and cues differ from event " << i << " on (of " << expected.events.size()
               << " recorded, " << actual.events.size() << " now)\n  recorded: " << around(expected.events)
               << "\n  now:      " << around(actual.events);
    }
    ASSERT_EQ(actual.frames.size(), expected.frames.size());
    for (std::size_t i = 0; i < expected.frames.size(); ++i) {
        if (actual.frames[i] == expected.frames[i]) continue;
        // Kept after the test for a look: both pictures of the first frame that differs.
        const QString where = QDir::tempPath() + "/slidora-golden-" + s.name + "-";
        expected.frames[i].save(where + QString::number(i) + "-expected.png");
        actual.frames[i].save(where + QString::number(i) + "-actual.png");
        QRect changed;
        for (int y = 0; y < expected.frames[i].height(); ++y)
            for (int x = 0; x < expected.frames[i].width(); ++x)
                if (expected.frames[i].pixel(x, y) != actual.frames[i].pixel(x, y)) changed |= QRect(x, y, 1, 1);
        ADD_FAILURE() << "frame " << i << " differs from the recording at (" << changed.x() << ", " << changed.y()
                      << ") " << changed.width() << " x " << changed.height() << "; see " << where.toStdString() << i
                      << "-*.png";
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, GoldenFrames, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             std::string name = info.param.name;
                             std::erase(name, '-');
                             return name;
                         });

// The log files themselves: what is written reads back the same.
TEST(FrameLogFile, WritesAndReadsBack) {
    FrameLog log;
    for (int column = 0; column < 22; ++column)
        for (int row = 0; row < 22; ++row) log.push_back({LogEntry::Pattern, 0, (row + column) % 10, 20 * column, 20 * row, 0, 0, 0, {}});
    log.push_back({LogEntry::Pattern, 1, 5, -20, 440, 0, 0, 0, {}});
    log.push_back({LogEntry::Text, 0, 0, 50, 260, 0x000000, 10, 1, "獲得湯たんぽ数 "});
    log.push_back({LogEntry::Fill, 0, 0, 0, 0, 0x123456, 0, 0, {}});
    log.push_back({LogEntry::Rect, 0, 0, 44, 216, 0xf8f8f8, 0, 0, {}, 290, 148});
    log.push_back({LogEntry::Shown, 0, 0, 0, 0, 0, 0, 0, {}});
    log.push_back({LogEntry::Sound, 0, 0, 0, 0, 0, 0, 0, "boko"});
    log.push_back({LogEntry::Effect, 0, 0, 0, 0, 0, 0, 0, "壁に衝突"});
    const std::string text = formatLog(log);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8);  // the board is one line
    EXPECT_EQ(parseLog(text), log);
    EXPECT_THROW(parseLog("draw 1 2\n"), std::runtime_error);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);  // no proven best from the player's own cache
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
