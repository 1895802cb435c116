#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace slidora::test {

// The locale given by LANG alone (LANGUAGE, LC_ALL and LC_MESSAGES unset) while it lives; the four
// come back as they were afterwards.
class OnlyLang {
public:
    OnlyLang() {
        qunsetenv("LANGUAGE");
        qunsetenv("LC_ALL");
        qunsetenv("LC_MESSAGES");
    }
    ~OnlyLang() {
        restore("LANG", lang_);
        restore("LC_ALL", all_);
        restore("LC_MESSAGES", messages_);
        restore("LANGUAGE", list_);
    }
    OnlyLang(const OnlyLang&) = delete;
    OnlyLang& operator=(const OnlyLang&) = delete;

    void set(const char* lang) { qputenv("LANG", lang); }

private:
    struct Kept {
        bool set;
        QByteArray value;
    };
    static Kept keep(const char* name) { return {qEnvironmentVariableIsSet(name), qgetenv(name)}; }
    static void restore(const char* name, const Kept& kept) {
        if (kept.set)
            qputenv(name, kept.value);
        else
            qunsetenv(name);
    }
    Kept lang_ = keep("LANG"), all_ = keep("LC_ALL"), messages_ = keep("LC_MESSAGES"), list_ = keep("LANGUAGE");
};

}  // namespace slidora::test
