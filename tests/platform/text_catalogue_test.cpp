// The plain table the browser page reads its English from: how it is read, and that the table the
// build writes from the catalogue gives every text the very English the desktop's Qt catalogue gives.
#include "stage/text_catalogue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QFile>
#include <QXmlStreamReader>

#include "platform/language.h"
#include "stage/texts.h"

namespace slidora {
namespace {

TEST(TextCatalogue, ReadsEachLinesThreeFieldsWithTheirEscapes) {
    std::string error;
    const auto catalogue = TextCatalogue::parse(
        "Screen\t成功\tCLEAR!\r\n"
        "\n"
        "Files\t 前に空白\t leading space kept\n"
        "Ending\t二行\\n目\tline\\none\\ttab \\\\ backslash\n"
        "slidora::MainWindow\t成功\tanother context\n",
        &error);
    ASSERT_TRUE(catalogue) << error;
    const struct {
        const char *context, *text, *english;  // english null: none in the table
    } cases[] = {
        {"Screen", "成功", "CLEAR!"},  // CR before the line break is not the English's
        {"Files", " 前に空白", " leading space kept"},
        {"Ending", "二行\n目", "line\none\ttab \\ backslash"},
        {"slidora::MainWindow", "成功", "another context"},
        {"Title", "成功", nullptr},  // the same text in a context of its own is another text
        {"Screen", "成功 ", nullptr},
        {"Scree", "n\t成功", nullptr},  // context and text do not run together
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.context) + " / " + c.text);
        const std::string* found = catalogue->find(c.context, c.text);
        EXPECT_EQ(found ? *found : "(none)", c.english ? c.english : "(none)");
    }
}

TEST(TextCatalogue, RefusesALineThatIsNotContextTextAndEnglish) {
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"Screen\t成功", "two fields"},
        {"Screen\t成功\tCLEAR!\tmore", "four fields"},
        {"\t成功\tCLEAR!", "no context"},
        {"Screen\t\tCLEAR!", "no text"},
        {"Screen\t成功\tCLEAR\\x", "an escape the table never writes"},
        {"Screen\t成功\tCLEAR\\", "a lone backslash at the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string error;
        EXPECT_FALSE(TextCatalogue::parse(std::string("Title\tはじめ\tStart\n") + c.line + "\n", &error));
        EXPECT_EQ(error, "line 2 of the catalogue is not context, text and English");
    }
}

TEST(TextCatalogue, TheBuiltTableGivesTheDesktopsEnglishForEveryText) {
    std::ifstream in(SLIDORA_ENGLISH_TABLE, std::ios::binary);
    ASSERT_TRUE(in) << SLIDORA_ENGLISH_TABLE;
    std::stringstream table;
    table << in.rdbuf();
    std::string error;
    const auto catalogue = TextCatalogue::parse(table.str(), &error);
    ASSERT_TRUE(catalogue) << error;

    QFile ts(QStringLiteral(SLIDORA_SOURCE_DIR "/translations/slidora_en.ts"));
    ASSERT_TRUE(ts.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&ts);
    std::vector<std::pair<std::string, std::string>> texts;
    std::string context;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("name")) context = xml.readElementText().toStdString();
        if (xml.name() == QLatin1String("source")) texts.emplace_back(context, xml.readElementText().toStdString());
    }
    ASSERT_FALSE(xml.hasError());
    ASSERT_FALSE(texts.empty());
    installLanguage(Language::English);
    for (const auto& [where, text] : texts) {
        SCOPED_TRACE(where + " / " + text);
        const std::string* english = catalogue->find(where, text);
        EXPECT_EQ(english ? *english : text, gameText(where.c_str(), text.c_str()));
        EXPECT_NE(english, nullptr) << "every text of the catalogue has its English";
    }
    installLanguage(Language::Japanese);
}

}  // namespace
}  // namespace slidora
