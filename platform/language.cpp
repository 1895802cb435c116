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

bool isJapanese(std::string_view locale) {
    if (locale == "C" || locale == "POSIX" || locale.starts_with("C.") || locale.starts_with("POSIX.")) return true;
    // "ja", "ja_JP", "ja_JP.UTF-8", "ja@...", "ja.eucJP".
    return locale.starts_with("ja") && (locale.size() == 2 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@');
}

std::string catalogueText(const char* context, const char* text) {
    return QCoreApplication::translate(context, text).toStdString();
}

}  // namespace

Language languageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang})
        if (value && *value) return isJapanese(value) ? Language::Japanese : Language::English;
    return Language::Japanese;
}

Language chosenLanguage(int choice) {
    if (choice == 1) return Language::Japanese;
    if (choice == 2) return Language::English;
    return languageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

void installLanguage(Language language) {
    installed = language;
    // Kept for the whole run: the application only borrows them. Installing again (as tests do)
    // replaces what the last call installed.
    static QTranslator game, qt;
    QCoreApplication::removeTranslator(&game);
    QCoreApplication::removeTranslator(&qt);
    setTextLookup(nullptr);
    if (language == Language::English) {
        // The texts in the code are the Japanese ones: only English needs a catalogue.
        if (game.isEmpty()) (void)game.load(QStringLiteral(":/i18n/slidora_en.qm"));
        QCoreApplication::installTranslator(&game);
        setTextLookup(catalogueText);
    } else {
        if (qt.isEmpty()) (void)qt.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        QCoreApplication::installTranslator(&qt);
    }
}

Language installedLanguage() { return installed; }

}  // namespace slidora
