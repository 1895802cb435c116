// The frames and cues of a set of games, compared with recordings made from the game as it played
// before its loop was rebuilt: every frame the player sees must look the same, and every cue must
// come in the same place between them. The recordings are the files in golden/; run with
// SLIDORA_RECORD_GOLDEN=1 to write them anew (only where the game is meant to look different).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/main_window.h"
#include "platform/back_surface.h"
#include "tests/app/frame_log.h"
#include "tests/game/board_fixture.h"

namespace fs = std::filesystem;
using namespace slidora;
using namespace slidora::test;

namespace {

class DrivenClock : public Clock {
public:
    Duration now() override { return t; }
    void sleepFor(Duration d) override { t += d; }
    Duration t{std::chrono::seconds(1000)};
};

struct Scenario {
    const char* name;
    const char* what;                     // what the recording shows, for the file's header
    std::vector<std::string> stage;       // see tests/game/board_fixture.h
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

fs::path goldenFile(const Scenario& s) { return fs::path(SLIDORA_GOLDEN_DIR) / (std::string(s.name) + ".frames"); }

class GoldenFrames : public ::testing::TestWithParam<Scenario> {
protected:
    void SetUp() override {
        window = std::make_unique<TForm1>(clock, QString::fromStdString((dir.path() / "slidora.ini").string()));
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        logger = std::make_unique<LoggingSurface>(window->surface(), log);
        window->drawThrough(*logger);
        window->playCuesThrough(*logger, *logger);
    }

    void shown() { log.push_back({LogEntry::Shown, 0, 0, 0, 0, 0, 0, 0, {}}); }

    // Plays a scenario the way the player would: start the stage, then each action.
    void play(const Scenario& s) {
        window->StartStage(QString::fromStdString(dir.write("stage.ST2", slidora::testing::stageFileText(s.stage))));
        shown();  // the start frame reaches the screen through the repaint during the start delay
        for (const char* a = s.actions; *a; ++a) {
            if (window->DXTimer1.Enabled()) window->DXTimer1Timer();
            if (*a == 'A') {
                window->DXTimer1Activate();
                continue;
            }
            const Qt::Key key = *a == 'U' ? Qt::Key_Up : *a == 'D' ? Qt::Key_Down : *a == 'L' ? Qt::Key_Left : Qt::Key_Right;
            QTest::keyPress(window.get(), key);
            window->DXTimer2Timer();
            QTest::keyRelease(window.get(), key);
        }
        if (window->DXTimer1.Enabled()) window->DXTimer1Timer();
    }

    DrivenClock clock;
    slidora::testing::TempDir dir;
    std::unique_ptr<TForm1> window;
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

    ASSERT_EQ(actual.events, expected.events) << "frames and cues come in a different order";
    ASSERT_EQ(actual.frames.size(), expected.frames.size());
    for (std::size_t i = 0; i < expected.frames.size(); ++i) {
        if (actual.frames[i] == expected.frames[i]) continue;
        const QString where = QString::fromStdString((dir.path() / (std::string(s.name) + "-")).string());
        expected.frames[i].save(where + QString::number(i) + "-expected.png");
        actual.frames[i].save(where + QString::number(i) + "-actual.png");
        ADD_FAILURE() << "frame " << i << " differs from the recording";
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
    log.push_back({LogEntry::Shown, 0, 0, 0, 0, 0, 0, 0, {}});
    log.push_back({LogEntry::Sound, 0, 0, 0, 0, 0, 0, 0, "boko"});
    log.push_back({LogEntry::Effect, 0, 0, 0, 0, 0, 0, 0, "壁に衝突"});
    const std::string text = formatLog(log);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);  // the board is one line
    EXPECT_EQ(parseLog(text), log);
    EXPECT_THROW(parseLog("draw 1 2\n"), std::runtime_error);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
