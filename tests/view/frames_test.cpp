#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/view/view_fixture.h"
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
        expected.push_back(text("-1", 480, 383, clMenu, 10, fsBold));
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
    s.TotalTiles = 40;
    s.BottleCount = 1;
    s.BestScore = 100;  // the failure score 160 is better
    ASSERT_TRUE(composeFailureScreen(surface, s));
    const std::vector<Op> expected{
        text("失敗", 25, 0, clBlue, 150, fsBold),
        text("得点精算", 50, 220, clBlack, 20, fsBold),
        text("移動タイル数", 50, 250, clBlack, 10, fsBold),
        text("40", 150, 250, clBlack, 10, fsBold),
        text("獲得湯たんぽ数 ", 50, 260, clBlack, 10, fsBold),
        text("1", 150, 260, clBlack, 10, fsBold),
        text("×200=", 200, 260, clBlack, 10, fsBold),
        text("200", 260, 260, clBlack, 10, fsBold),
        text("Good!BestScore更新！", 140, 460, clMenu, 10, fsBold),
        text("SCORE:", 50, 290, clRed, 20, fsBold),
        text("160", 150, 290, clRed, 20, fsBold),
    };
    const std::vector<Op> tail = afterStage(surface.ops);
    EXPECT_EQ(std::vector<Op>(std::find(tail.begin(), tail.end(), expected.front()), tail.end()), expected);

    // Then only the hero and the burst hero, so the screen under them stays.
    surface.ops.clear();
    ASSERT_TRUE(composeCrushedHero(surface, s));
    EXPECT_EQ(surface.ops, (std::vector<Op>{pattern(Picture::pipo, 0, 200, 200), pattern(Picture::pipo, 1, 200, 200)}));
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
