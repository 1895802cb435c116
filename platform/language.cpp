#include "platform/language.h"

#include <cstdlib>
#include <string_view>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "game/texts.h"

namespace slidora {

namespace {

Language installed = Language::Japanese;
// Kept for the whole run: the application only borrows them.
QTranslator gameCatalogue, qtTexts;

bool isJapanese(std::string_view locale) {
    if (locale == "C" || locale == "POSIX" || locale.starts_with("C.") || locale.starts_with("POSIX.")) return true;
    // "ja", "ja_JP", "ja_JP.UTF-8", "ja@...", "ja.eucJP".
    return locale.starts_with("ja") && (locale.size() == 2 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@');
}

// Straight from the catalogue, so the tool has its English without an application.
std::string catalogueText(const char* context, const char* text) {
    const QString english = gameCatalogue.translate(context, text);
    return english.isNull() ? std::string(text) : english.toStdString();
}

void lend(QTranslator& translator) {
    if (QCoreApplication::instance()) QCoreApplication::installTranslator(&translator);
}

}  // namespace

Language languageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang})
        if (value && *value) return isJapanese(value) ? Language::Japanese : Language::English;
    return Language::Japanese;
}

Language chosenLanguage(int choice) {
    if (choice == languageJapanese) return Language::Japanese;
    if (choice == languageEnglish) return Language::English;
    return languageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

void installLanguage(Language language) {
    installed = language;
    // Installing again (as tests and the tool do) replaces what the last call installed.
    if (QCoreApplication::instance()) {
        QCoreApplication::removeTranslator(&gameCatalogue);
        QCoreApplication::removeTranslator(&qtTexts);
    }
    setTextLookup(nullptr);
    if (language == Language::English) {
        // The texts in the code are the Japanese ones: only English needs a catalogue.
        if (gameCatalogue.isEmpty()) (void)gameCatalogue.load(QStringLiteral(":/i18n/slidora_en.qm"));
        lend(gameCatalogue);
        setTextLookup(catalogueText);
    } else {
        if (qtTexts.isEmpty())
            (void)qtTexts.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        lend(qtTexts);
    }
}

Language installedLanguage() { return installed; }

}  // namespace slidora
