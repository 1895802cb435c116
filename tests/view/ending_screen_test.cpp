// The ending: which form the set's totals earn, what it says, and how it looks with the game's own
// pictures and face in both languages.
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/tiles.h"
#include "platform/back_surface.h"
#include "platform/language.h"
#include "platform/picture_list.h"
#include "tests/view/recording_surface.h"
#include "view/ending_screen.h"
#include "view/pictures.h"

namespace slidora::test {
namespace {

std::vector<std::string> textsOf(const SetTotals& totals) {
    RecordingSurface surface;
    EXPECT_TRUE(composeEndingScreen(surface, totals));
    std::vector<std::string> texts;
    for (const Op& op : surface.texts()) texts.push_back(op.text);
    return texts;
}

bool holds(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(EndingScreen, TellsTheFormTheSetEarnsWithItsTotals) {
    const struct Case {
        const char* name;
        SetTotals totals;
        EndingForm form;
        std::vector<std::string> lines;
    } cases[] = {
        {"stages left open",
         {30, 27, 20, 31000},
         EndingForm::LastStageCleared,
         {"最後のステージをクリア！", "まだクリアしていないステージが 3 つ", "クリア 27 / 30", "★ 20 / 30",
          "合計スコア 31000"}},
        {"every stage cleared",
         {30, 30, 29, 38123},
         EndingForm::EveryStageCleared,
         {"全ステージクリア！", "次は全ステージで★を目指そう", "クリア 30 / 30", "★ 29 / 30", "合計スコア 38123"}},
        {"every star",
         {30, 30, 30, 40000},
         EndingForm::EveryStar,
         {"全ステージ★達成！", "どのステージも最高可能スコア！", "★ 30 / 30", "合計スコア 40000"}},
        // A set that reads as nothing is no set played through.
        {"no stages", {0, 0, 0, 0}, EndingForm::LastStageCleared, {"クリア 0 / 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(endingFormOf(c.totals), c.form);
        const std::vector<std::string> texts = textsOf(c.totals);
        for (const std::string& line : c.lines) EXPECT_TRUE(holds(texts, line)) << line;
        EXPECT_TRUE(holds(texts, "Enter: ステージ選択"));
    }
    RecordingSurface notReady;
    notReady.readyValue = false;
    EXPECT_FALSE(composeEndingScreen(notReady, {30, 30, 30, 40000}));
    EXPECT_TRUE(notReady.ops.empty());
}

QRgb opaque(QRgb c) { return c | 0xFF000000u; }

class EndingLooks : public ::testing::TestWithParam<Language> {
protected:
    void TearDown() override { installLanguage(Language::Japanese); }
};

// Drawn on the back surface with the game's pictures: the ice row with the hero and the lit stove,
// the stove frame of the grand form only, and a card whose edge no line of text crosses.
TEST_P(EndingLooks, TheGamesOwnPicturesRoundAnUnbrokenCard) {
    installLanguage(GetParam());
    QString problem;
    const PictureList& pictures = gamePictures(&problem);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    const auto tileAt = [&](Picture picture, int n, int x, int y) {
        return opaque(pictures.pattern(picture, n)->pixels.pixel(x, y));
    };
    const QString shots = qEnvironmentVariable("SLIDORA_SCREENSHOT_DIR");
    for (const SetTotals& totals :
         {SetTotals{30, 27, 20, 31000}, SetTotals{30, 30, 29, 38123}, SetTotals{30, 30, 30, 40000}}) {
        const bool grand = endingFormOf(totals) == EndingForm::EveryStar;
        SCOPED_TRACE(grand ? "every star" : "cleared");
        BackSurface surface(pictures);
        surface.setReady(true);
        ASSERT_TRUE(composeEndingScreen(surface, totals));
        const QImage& image = surface.image();
        const auto at = [&](int x, int y) { return opaque(image.pixel(x, y)); };
        // The ice: floor tiles along both rows, the lit stove, the hero's own pixels beside it.
        EXPECT_EQ(at(50, 390), tileAt(Picture::maptip, tcFloor, 10, 10));
        EXPECT_EQ(at(590, 410), tileAt(Picture::maptip, tcFloor, 10, 10));
        EXPECT_EQ(at(330, 390), tileAt(Picture::maptip, tcLitStove, 10, 10));
        EXPECT_NE(at(310, 390), tileAt(Picture::maptip, tcFloor, 10, 10));
        // The frame of stoves and bottles round the screen, or the night sky where it is not.
        if (grand) {
            EXPECT_EQ(at(10, 10), tileAt(Picture::maptip, tcLitStove, 10, 10));
            EXPECT_EQ(at(30, 10), tileAt(Picture::maptip, tcBottle, 10, 10));
            EXPECT_EQ(at(630, 200), tileAt(Picture::maptip, tcLitStove, 10, 0));
        } else {
            EXPECT_EQ(at(10, 10), opaque(0x0A1030));
        }
        // The card's edge is whole on all four sides: every line fits inside it.
        const QRgb edge = at(60, 50);
        int broken = 0;
        for (int x = 60; x < 580; ++x) broken += at(x, 50) != edge || at(x, 319) != edge;
        for (int y = 50; y < 320; ++y) broken += at(60, y) != edge || at(579, y) != edge;
        EXPECT_EQ(broken, 0);
        // Ink in the headline's rows and in the totals' rows, on the card's face.
        const QRgb face = opaque(0xF8FBFF);
        auto inkIn = [&](int top, int bottom) {
            int ink = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = 70; x < 570; ++x) ink += at(x, y) != face;
            return ink;
        };
        EXPECT_GT(inkIn(90, 140), 500);
        EXPECT_GT(inkIn(200, 290), 500);
        // What Enter does, on the night under the ice, clear of the frame.
        int strip = 0;
        for (int y = 420; y < 460; ++y)
            for (int x = 20; x < 620; ++x) strip += at(x, y) != opaque(0x0A1030);
        EXPECT_GT(strip, 50);
        if (!shots.isEmpty()) {
            const char* form = grand ? "every-star" : totals.cleared == totals.stages ? "every-stage" : "last-stage";
            image.save(QDir(shots).filePath(QStringLiteral("ending-%1-%2.png")
                                                .arg(QLatin1String(form))
                                                .arg(GetParam() == Language::English ? "en" : "ja")));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, EndingLooks, ::testing::Values(Language::Japanese, Language::English),
                         [](const auto& info) { return info.param == Language::Japanese ? "Japanese" : "English"; });

}  // namespace
}  // namespace slidora::test
