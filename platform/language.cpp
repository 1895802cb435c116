/*
 * Decides between Japanese and English and puts the decision into effect. A settings choice is
 * either taken as it stands or worked out from the locale variables, and installLanguage then
 * exchanges the translators and the text lookup to match. The translators and the installed
 * language are shared by the whole process, and a translator reaches Qt only if the application
 * object already exists when installLanguage runs.
 */
#include "platform/language.h"

#include <cstdlib>
#include <string_view>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "stage/texts.h"

namespace slidora {

namespace {

Language installed = Language::Japanese;
// Kept for the whole run: the application only borrows them.
QTranslator gameCatalogue, qtTexts;

// "C.UTF-8" counts through its "C." prefix; a longer word that merely starts with C does not.
bool isPlain(std::string_view locale) {
    return locale == "C" || locale == "POSIX" || locale.starts_with("C.") || locale.starts_with("POSIX.");
}

// "ja", "ja_JP", "ja_JP.UTF-8", "ja@...", "ja.eucJP" for code "ja".
bool isOf(std::string_view locale, std::string_view code) {
    // The code must be the whole string or be followed by one of the three separators: "jam"
    // starts with "ja" but fails on its "m". The size is compared first, so the character after
    // the code is read only when there is one.
    return locale.starts_with(code) &&
           (locale.size() == code.size() || std::string_view("_.@").find(locale[code.size()]) != std::string_view::npos);
}

bool isJapanese(std::string_view locale) { return isPlain(locale) || isOf(locale, "ja"); }

// Straight from the catalogue, so the tool has its English without an application.
std::string catalogueText(const char* context, const char* text) {
    const QString english = gameCatalogue.translate(context, text);
    // A null result means the catalogue has no such text (or was not loaded); the text from the
    // code is then shown instead of a blank.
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

Language languageOfLocale(const char* languageList, const char* lcAll, const char* lcMessages, const char* lang) {
    const char* locale = nullptr;
    for (const char* value : {lcAll, lcMessages, lang})
        if (value && *value) {
            locale = value;
            break;
        }
    // An unset or plain locale skips the list altogether, so LANGUAGE=en with LANG=C still gives
    // Japanese.
    if (locale && !isPlain(locale) && languageList) {
        std::string_view list(languageList);
        // With "fr:en_US:ja", "fr" matches neither language and is cut off with its colon, then
        // "en_US" gives English and "ja" is not reached. An entry without a colon is the last one
        // and empties the list, which ends the loop.
        while (!list.empty()) {
            const std::size_t colon = list.find(':');
            const std::string_view entry = list.substr(0, colon);
            if (isOf(entry, "ja")) return Language::Japanese;
            if (isOf(entry, "en")) return Language::English;
            list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
        }
    }
    // No entry decided, so the locale does: LANGUAGE=fr with LANG=ja_JP gives Japanese.
    return languageOfLocale(lcAll, lcMessages, lang);
}

Language chosenLanguage(int choice) {
    if (choice == languageJapanese) return Language::Japanese;
    if (choice == languageEnglish) return Language::English;
    return languageOfLocale(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

void installLanguage(Language language) {
    installed = language;
    // Installing again (as tests and the tool do) replaces what the last call installed.
    if (QCoreApplication::instance()) {
        // Removing a translator that is not installed does nothing, so the first call may pass
        // here too.
        QCoreApplication::removeTranslator(&gameCatalogue);
        QCoreApplication::removeTranslator(&qtTexts);
    }
    // Cleared for both languages, or a change from English to Japanese would leave catalogueText
    // in use.
    setTextLookup(nullptr);
    if (language == Language::English) {
        // The texts in the code are the Japanese ones: only English needs a catalogue.
        if (gameCatalogue.isEmpty()) (void)gameCatalogue.load(QStringLiteral(":/i18n/slidora_en.qm"));
        lend(gameCatalogue);
        setTextLookup(catalogueText);
    } else {
        // A filled translator is not read again; one whose load failed is still empty and is tried
        // again on the next call.
        if (qtTexts.isEmpty())
            (void)qtTexts.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        lend(qtTexts);
    }
}

Language installedLanguage() { return installed; }

}  // namespace slidora
