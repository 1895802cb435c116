// A play session on a driven clock, a surface that notes when each frame is presented, and a search
// port whose answers come only when the test lets them.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "solver/advice.h"
#include "session/play_session.h"
#include "tests/core/board_fixture.h"
#include "tests/driven_clock.h"

namespace slidora::test {

// Draws nothing; notes when each frame was presented, with the position the session then held.
class PresentLog : public Surface {
public:
    struct Presented {
        Clock::Duration at;
        GameState state;
    };
    PresentLog(Clock& clock, std::function<GameState()> state) : clock_(clock), state_(std::move(state)) {}
    bool ready() override { return true; }
    void fill(Rgb) override {}
    void fillRect(int, int, int, int, Rgb) override {}
    void drawPattern(Picture, int, int, int) override {}
    void setFont(Rgb, int, unsigned) override {}
    void setFontColour(Rgb) override {}
    void setFontSize(int) override {}
    void textOut(int, int, std::string_view text) override { texts.emplace_back(text); }
    int textWidth(std::string_view) override { return 0; }
    void present() override { presented.push_back({clock_.now(), state_()}); }

    std::vector<Presented> presented;
    std::vector<std::string> texts;

private:
    Clock& clock_;
    std::function<GameState()> state_;
};

// Questions wait until answered: the real solver then works them out on the test's thread.
class HeldSearches : public SearchPort {
public:
    void askHint(const GameState& position, std::function<void(Hint)> answer) override {
        pending_[HintQuestion] = [position, answer] { answer(bestNextSlide(position)); };
    }
    void askOutlook(const GameState& position, std::function<void(StoveOutlook)> answer) override {
        pending_[OutlookQuestion] = [position, answer] { answer(stoveOutlook(position)); };
    }
    void askRoute(const GameState& position, std::function<void(BestRoute)> answer) override {
        pending_[SolutionQuestion] = [position, answer] { answer(bestRoute(position)); };
    }
    void drop(Kind kind) override { pending_[kind].reset(); }
    bool busy(Kind kind) const override { return pending_[kind].has_value(); }

    // The answer to the open question of this kind arrives; false when none is open.
    bool answer(Kind kind) {
        if (!pending_[kind]) return false;
        const std::function<void()> run = std::move(*pending_[kind]);
        pending_[kind].reset();
        run();
        return true;
    }

private:
    std::array<std::optional<std::function<void()>>, kKinds> pending_;
};

// Writes when the test says so; until then the session hears nothing back.
class HeldKeeper : public BestScoreKeeper {
public:
    void keep(BestScoreWrite write) override {
        waiting.push_back(std::move(write));
        if (writesAtOnce) writeWaiting();
    }
    std::optional<BestScoreKept> report() override {
        if (done_.empty()) return std::nullopt;
        BestScoreKept kept = std::move(done_.front());
        done_.erase(done_.begin());
        return kept;
    }
    // The waiting writes are done: written, or (failing) reported with the given message.
    void writeWaiting(std::optional<std::string> failure = std::nullopt) {
        for (const BestScoreWrite& write : waiting)
            done_.push_back(failure ? BestScoreKept{false, *failure} : files_.keep(write));
        waiting.clear();
    }

    bool writesAtOnce = true;
    std::vector<BestScoreWrite> waiting;

private:
    BestScoreFiles files_;
    std::vector<BestScoreKept> done_;
};

// A screen kept and given back, as a count.
class CountedScreens : public ScreenMemory {
public:
    void keep() override { ++kept; }
    void giveBack() override { ++givenBack; }
    int kept = 0, givenBack = 0;
};

// A closed board with the hero at (1, 1); extra cells as (row, column, picture character).
inline std::string stageText(std::initializer_list<std::tuple<int, int, char>> cells, const std::string& score = "") {
    std::vector<std::string> rows(22, std::string(22, '.'));
    for (int i = 0; i < 22; ++i) rows[0][i] = rows[21][i] = rows[i][0] = rows[i][21] = '#';
    rows[1][1] = '@';
    for (auto [r, c, picture] : cells) rows[r][c] = picture;
    return testing::stageFileText(rows, score);
}

// Right: three tiles, taking the bottle at (1, 3), to the pillar at (1, 5); then down onto the lit
// stove at (4, 4): 1000 + 200 - 5. Down from the start crushes the hero after 19 tiles.
inline std::string helpStage() { return stageText({{1, 3, 'b'}, {1, 5, '#'}, {4, 4, 'S'}}); }

class SessionTest : public ::testing::Test {
protected:
    static constexpr Clock::Duration kRefresh = std::chrono::milliseconds(1);

    SessionTest() {
        session.heldDirection = [this] { return std::exchange(held, dirWaiting); };
        session.onMessage = [this](const PlayMessage& message) { messages.push_back(message); };
    }

    // Time passes refresh by refresh while the session animates, as the window's frame timer runs.
    void untilStill(int limit = 100000) {
        for (int n = 0; session.animating(); ++n) {
            ASSERT_LT(n, limit) << "the session never stops animating";
            clock.t += kRefresh;
            session.advance(clock.t);
        }
    }
    void pass(Clock::Duration span) {
        for (const auto end = clock.t + span; clock.t < end;) {
            clock.t += kRefresh;
            if (session.animating()) session.advance(clock.t);
        }
    }
    void start(const std::string& text, const std::string& name = "stage.ST2") {
        path = dir.write(name, text);
        std::string error;
        ASSERT_TRUE(session.startStage(path, std::nullopt, &error)) << error;
        untilStill();
    }
    // A direction pressed once, then time until nothing moves.
    void slide(std::int32_t direction) {
        held = direction;
        session.directionPressed();
        untilStill();
    }

    DrivenClock clock;
    HeldSearches searches;
    CountedScreens screens;
    PresentLog surface{clock, [this] { return session.state(); }};
    HeldKeeper keeper;
    PlaySession session{clock, surface, searches, keeper, &screens};
    testing::TempDir dir;
    std::string path;
    std::int32_t held = dirWaiting;
    std::vector<PlayMessage> messages;
};

}  // namespace slidora::test
