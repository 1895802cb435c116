#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/view/view_fixture.h"
#include "view/board_pointing.h"
#include "view/frames.h"
#include "view/play_notes.h"

namespace slidora::test {
namespace {

// The layers a frame adds after its DrawStage pass, which ends with the last board cell.
std::vector<Op> afterStage(const std::vector<Op>& ops) {
    for (std::size_t i = ops.size(); i-- > 0;)
        if (ops[i] == pattern(Picture::maptip, tcFloor, 420, 420)) return {ops.begin() + static_cast<long>(i) + 1, ops.end()};
    ADD_FAILURE() << "no DrawStage pass in the frame";
    return {};
}

// Drops the texts DrawStage itself writes (counter and label at x 450).
std::vector<Op> withoutStageTexts(std::vector<Op> ops) {
    std::erase_if(ops, [](const Op& op) { return op.kind == Op::Text && op.x == 450; });
    return ops;
}

using FrameTest = ViewFixture;

TEST_F(FrameTest, EveryFrameStartsWithThePanelBeforeTheStage) {
    for (const Shot shot : {Shot::SlideStep, Shot::Flight, Shot::Rest, Shot::FailureScreen}) {
        surface.ops.clear();
        EXPECT_TRUE(composeShot(surface, shot, s));
        ASSERT_GE(surface.ops.size(), 2u);
        EXPECT_EQ(surface.ops[0], pattern(Picture::migi, 0, 440, 0));
        EXPECT_EQ(surface.ops[1], pattern(Picture::migi, 0, 440, 0));  // DrawStage draws it again
    }
}

struct ArrowCase {
    std::int32_t direction;
    std::vector<Op> arrow;
};

TEST_F(FrameTest, SlideStepAddsHeroArrowCounterAndBestScore) {
    const ArrowCase cases[] = {
        {dirUp, {pattern(Picture::pipo, 2, 200, 180)}},
        {dirDown, {pattern(Picture::pipo, 3, 200, 220)}},
        {dirRight, {pattern(Picture::pipo, 4, 220, 200)}},
        {dirLeft, {pattern(Picture::pipo, 5, 180, 200)}},
        {dirWaiting, {}},
    };
    s.BestScore = -1;
    s.SlideTiles = 4;
    for (const ArrowCase& c : cases) {
        surface.ops.clear();
        s.Direction = c.direction;
        EXPECT_TRUE(composeSlideStep(surface, s));
        std::vector<Op> expected{pattern(Picture::pipo, 0, 200, 200)};
        expected.insert(expected.end(), c.arrow.begin(), c.arrow.end());
        expected.push_back(text("5", 220, 190, clRed, 10, fsBold));
        expected.push_back(text("—", 480, 383, clMenu, 10, fsBold));  // a stage never finished
        EXPECT_EQ(withoutStageTexts(afterStage(surface.ops)), expected) << "direction " << c.direction;
    }
}

TEST_F(FrameTest, SlideCounterOnlyFromTheSecondTile) {
    s.Direction = dirRight;
    s.BestScore = 321;
    s.SlideTiles = 0;
    ASSERT_TRUE(composeSlideStep(surface, s));
    EXPECT_EQ(withoutStageTexts(afterStage(surface.ops)),
              (std::vector<Op>{pattern(Picture::pipo, 0, 200, 200), pattern(Picture::pipo, 4, 220, 200),
                               text("321", 480, 383, clMenu, 10, fsBold)}));
}

TEST_F(FrameTest, NothingIsDrawnOnASurfaceThatIsNotReady) {
    surface.readyValue = false;
    for (const Shot shot : {Shot::SlideStep, Shot::Flight, Shot::Rest, Shot::FailureScreen, Shot::CrushedHero})
        EXPECT_FALSE(composeShot(surface, shot, s));
    EXPECT_TRUE(surface.ops.empty());
}

TEST_F(FrameTest, FlightFrameIsStageAndHeroOnly) {
    s.SpringFlight = 1;
    s.SlideTiles = 6;
    s.Direction = dirUp;
    s.HeroY = -22;
    EXPECT_TRUE(composeFlightFrame(surface, s));
    EXPECT_EQ(afterStage(surface.ops).back(), pattern(Picture::pipo, 0, 200, -22));
    const std::vector<Op> texts = surface.texts();
    EXPECT_EQ(texts.back().text, "になった気分だ!");
    EXPECT_EQ(surface.only(Op::Present).size(), 0u);
}

TEST_F(FrameTest, FailureScreenOverTheStageThenTheCrushedHeroOverIt) {
    s.Crushed = 1;
    s.CrushSlide = 17;
    s.TotalTiles = 40;
    s.BottleCount = 1;
    s.BestScore = 100;  // the failure score 160 is better
    ASSERT_TRUE(composeFailureScreen(surface, s));
    const std::vector<Op> card{
        text("得点精算", 50, 220, clBlack, 20, fsBold),
        text("移動タイル数", 50, 250, clBlack, 10, fsBold),
        text("40", 150, 250, clBlack, 10, fsBold),
        text("獲得湯たんぽ数 ", 50, 266, clBlack, 10, fsBold),
        text("1", 150, 266, clBlack, 10, fsBold),
        text("×200=", 200, 266, clBlack, 10, fsBold),
        text("200", 260, 266, clBlack, 10, fsBold),
        text("SCORE:", 50, 290, clRed, 20, fsBold),
        text("160", 150, 290, clRed, 20, fsBold),
        // A crush that kept a better score is no plain failure: the card says it is a new best.
        text("つぶれても自己ベスト更新", 50, 325, 0x007030, 10, fsBold),
    };
    std::vector<Op> expected{
        text("失敗", 25, 0, clBlue, 150, fsBold),
        text("Good!BestScore更新！", 140, 460, clMenu, 10, fsBold),
    };
    expected.insert(expected.end(), card.begin(), card.end());
    expected.push_back(text("17タイル滑ってぶつかった…", 460, 315, clMenu, 10, fsBold));
    expected.push_back(text("15タイル以上でつぶれる", 460, 330, clMenu, 10, fsBold));
    std::vector<Op> tail = afterStage(surface.ops);
    std::erase_if(tail, [](const Op& op) { return op.kind != Op::Text; });
    EXPECT_EQ(std::vector<Op>(std::find(tail.begin(), tail.end(), expected.front()), tail.end()), expected);
    // The card goes under the lines, from its edge at (42, 216) to below the score.
    const std::vector<Op> rects = surface.only(Op::Rect);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].x, 42);
    EXPECT_EQ(rects[0].y, 216);
    EXPECT_GE(rects[0].y + rects[0].height, 290 + 27);

    // Then the hero and the burst hero, and the card over them again, so no figure is hidden; the
    // best-score box, wiped, shows the score the settlement has kept.
    surface.ops.clear();
    s.BestScore = 160;
    ASSERT_TRUE(composeCrushedHero(surface, s));
    const std::vector<Op> ops = surface.ops;
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops[0], pattern(Picture::pipo, 0, 200, 200));
    EXPECT_EQ(ops[1], pattern(Picture::pipo, 1, 200, 200));
    std::vector<Op> over = card;
    over.push_back(text("160", 480, 383, clMenu, 10, fsBold));
    EXPECT_EQ(surface.texts(), over);
    EXPECT_EQ(surface.only(Op::Rect).back(), rect(452, 377, 176, 24, clBlack));
}

// The hero steps onto the stove under the success screen: the card comes after it, and the best-score
// box shows the better score the stage file now keeps (or the old best when none was kept).
TEST_F(FrameTest, SuccessStepsDrawTheCardOverTheHeroAndTheKeptBest) {
    s.GoalReached = 1;
    s.EndPhase = 1;
    s.TotalTiles = 87;
    s.Direction = dirLeft;
    const struct {
        std::int32_t best, keepsBest;
        std::vector<Op> box;
    } cases[] = {
        {-1, 1, {rect(452, 377, 176, 24, clBlack), text("913", 480, 383, clMenu, 10, fsBold)}},
        {2000, 1, {text("2000", 480, 383, clMenu, 10, fsBold)}},
        {-1, 0, {text("—", 480, 383, clMenu, 10, fsBold)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.best);
        surface.ops.clear();
        s.BestScore = c.best;
        s.KeepsBest = c.keepsBest;
        ASSERT_TRUE(composeSlideStep(surface, s));
        const std::vector<Op> tail = afterStage(surface.ops);
        const auto hero = std::find(tail.begin(), tail.end(), pattern(Picture::pipo, 0, 200, 200));
        ASSERT_NE(hero, tail.end());
        const auto card = std::find_if(hero, tail.end(), [](const Op& op) { return op.kind == Op::Rect; });
        ASSERT_NE(card, tail.end());
        EXPECT_NE(std::find(card, tail.end(), text("SCORE:", 50, 300, clRed, 20, fsBold)), tail.end());
        EXPECT_EQ(std::vector<Op>(tail.end() - static_cast<long>(c.box.size()), tail.end()), c.box);
    }
}

TEST_F(FrameTest, FailureScreenClaimsNoNewBestUnlessItIsBetterAndKept) {
    const struct {
        const char* why;
        std::int32_t bottles, best, keepsBest;
        const char* score;
    } cases[] = {
        // 40 tiles, no bottle: -40 is not better than the -1 of a stage never finished.
        {"not better", 0, -1, 1, "-40"},
        // Better, but a shown game or the editor's stage writes nothing.
        {"not kept", 1, 100, 0, "160"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        surface.ops.clear();
        s.TotalTiles = 40;
        s.BottleCount = c.bottles;
        s.BestScore = c.best;
        s.KeepsBest = c.keepsBest;
        ASSERT_TRUE(composeFailureScreen(surface, s));
        const std::vector<Op> texts = surface.texts();
        EXPECT_EQ(texts.back(), text(c.score, 150, 290, clRed, 20, fsBold));
        for (const Op& op : texts) EXPECT_NE(op.text, "Good!BestScore更新！");
    }
}

// After a move, after the start delay, and when the program becomes active again: the hero where
// it stands, never an arrow.
TEST_F(FrameTest, RestFrameIsHeroOnly) {
    s.Direction = dirLeft;
    ASSERT_TRUE(composeRestFrame(surface, s));
    EXPECT_EQ(withoutStageTexts(afterStage(surface.ops)), std::vector<Op>{pattern(Picture::pipo, 0, 200, 200)});
}

TEST_F(FrameTest, GameStartPieces) {
    s.BestScore = 1513;
    EXPECT_TRUE(drawStartFill(surface));
    EXPECT_TRUE(drawBestScore(surface, s.BestScore));
    EXPECT_TRUE(drawStartBoard(surface, s));
    EXPECT_TRUE(drawGameStartText(surface));
    const std::vector<Op>& ops = surface.ops;
    EXPECT_EQ(ops[0], (Op{Op::Fill, Picture::maptip, 0, 0, 0, {}, clBlack, 0, 0}));
    EXPECT_EQ(ops[1], text("1513", 480, 383, clMenu, 10, fsBold));
    EXPECT_EQ(withoutStageTexts(afterStage(ops)),
              (std::vector<Op>{pattern(Picture::pipo, 0, 200, 200), text("GAME START!", 150, 200, clRed, 30, fsBold)}));

    surface.ops.clear();
    surface.readyValue = false;
    EXPECT_FALSE(drawStartFill(surface));
    EXPECT_FALSE(drawBestScore(surface, 1));
    EXPECT_FALSE(drawStartBoard(surface, s));
    EXPECT_FALSE(drawGameStartText(surface));
    EXPECT_TRUE(surface.ops.empty());
}

TEST_F(FrameTest, TitleKeepsTheFontStyle) {
    struct Case {
        unsigned styleBefore;
        std::string version;
    };
    for (const Case& c : {Case{fsRegular, "3"}, Case{fsBold | fsItalic, "3.1beta"}}) {
        surface.ops.clear();
        surface.setFont(clRed, 30, c.styleBefore);
        EXPECT_TRUE(drawTitle(surface, c.version));
        EXPECT_EQ(surface.ops, (std::vector<Op>{pattern(Picture::title, 0, 0, 0),
                                                text("Ver." + c.version, 600, 465, clWhite, 10, c.styleBefore)}));
    }
    surface.ops.clear();
    surface.readyValue = false;
    EXPECT_FALSE(drawTitle(surface, "3"));
    EXPECT_TRUE(surface.ops.empty());
}

// A click on the board in line with the hero asks for a slide that way; elsewhere for none.
TEST(BoardPointing, InLineWithTheHeroOnly) {
    GameState s;
    s.HeroX = 200, s.HeroY = 100;  // column 10, row 5
    const struct {
        int x, y;
        std::int32_t direction;
    } cases[] = {
        {205, 10, dirUp},     {219, 439, dirDown}, {0, 115, dirLeft},   {439, 100, dirRight},
        {210, 110, dirWaiting},  // the hero's own cell
        {221, 121, dirWaiting},  // a diagonal
        {450, 100, dirWaiting},  // the side panel
        {200, 440, dirWaiting},  // below the board
        {-1, 100, dirWaiting},
    };
    for (const auto& c : cases) EXPECT_EQ(directionTowardPoint(s, c.x, c.y), c.direction) << c.x << "," << c.y;
}

}  // namespace
}  // namespace slidora::test

namespace slidora::test {
namespace {

TEST(TeachingNotes, SayTheStagesRuleInTheLanguageInTwoLinesAtMost) {
    StageIndexEntry stage;
    stage.noteJa = "一行目|二行目";
    stage.noteEn = "first|second|third";
    EXPECT_EQ(teachingNotes(stage, Language::Japanese).lines, (std::vector<std::string>{"一行目", "二行目"}));
    EXPECT_EQ(teachingNotes(stage, Language::English).lines, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(teachingNotes(stage, Language::English).hintDirection, dirWaiting);
    stage.noteEn = "one line";
    EXPECT_EQ(teachingNotes(stage, Language::English).lines, (std::vector<std::string>{"one line"}));
    EXPECT_TRUE(teachingNotes(StageIndexEntry{}, Language::Japanese).empty());
}

}  // namespace
}  // namespace slidora::test
