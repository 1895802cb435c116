#pragma once

namespace slidora {

enum class Language { Japanese, English };

// The language choices of the settings, as stored: automatic (from the locale), Japanese, English.
enum LanguageChoice : int { languageAutomatic = 0, languageJapanese = 1, languageEnglish = 2 };

// The language of a messages locale as the environment gives it (LC_ALL, else LC_MESSAGES, else
// LANG; null or empty ones are skipped): Japanese for a Japanese locale, for C and POSIX and when
// none is set; English for any other.
Language languageOfLocale(const char* lcAll, const char* lcMessages, const char* lang);
// The same with the LANGUAGE list first, as gettext reads it: the first of its colon-separated
// languages that the game has (ja..., en...) wins, unless the locale is C or POSIX or none is set.
Language languageOfLocale(const char* languageList, const char* lcAll, const char* lcMessages, const char* lang);

// The language for a settings choice (a LanguageChoice; anything else is automatic), automatic
// reading this process's environment.
Language chosenLanguage(int choice);

// Makes the language the one of every text from now on: the game's catalogue (for Qt's widgets and,
// through the game's text lookup, for the drawn texts and the rules' messages) and, for Japanese,
// Qt's own texts (file dialogs, standard buttons) from the system's Qt translations. Call before
// any window is built: what is built keeps its texts.
void installLanguage(Language language);

// The language installed (Japanese before any is).
Language installedLanguage();

}  // namespace slidora
