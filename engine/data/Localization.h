#pragma once
// Interface texts in several languages from one CSV table (a key column, then one column per
// language code), with the current language, the device's language and a change event.
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Localization {
public:
    using Listener = std::function<void()>;

    // The program's own table; loads assets/localization/strings.csv on first use.
    static Localization& Main();

    // Replaces the table. On a malformed table: one error line, the old table stays, false.
    // The current language is kept when the new table has it, else it becomes the first one.
    // A successful load raises the language-changed event, since every text may have changed.
    bool Load();
    bool LoadFile(const std::string& path);
    // sourceName names the table in error lines.
    bool LoadText(const std::string& csv, const std::string& sourceName);

    // Language codes in column order.
    const std::vector<std::string>& Languages() const { return _languages; }
    bool HasLanguage(const std::string& code) const;
    // Empty until a table is loaded.
    const std::string& CurrentLanguage() const { return _current; }
    // An unknown code gives one error line and changes nothing. The event is raised only
    // when the language actually changes.
    bool SetLanguage(const std::string& code);
    // The table's code for the locale's language (its region variant first), else the first code.
    std::string DeviceLanguage() const;

    // The current language's text; a missing term or empty cell falls back to the first
    // language, then to the term itself.
    std::string Translate(const std::string& term) const;
    bool HasTerm(const std::string& term) const;

    int SubscribeLanguageChanged(Listener listener);
    void UnsubscribeLanguageChanged(int id);

    // The locale that governs messages: LC_ALL, else LC_MESSAGES, else LANG (empty when none).
    static std::string LocaleFromEnvironment();
    // "ru_RU.UTF-8" gives "ru"; "C", "POSIX" and malformed locales give "".
    static std::string LanguageOfLocale(const std::string& locale);

private:
    int IndexOf(const std::string& code) const;
    void RaiseLanguageChanged();

    std::vector<std::string> _languages;
    std::unordered_map<std::string, std::vector<std::string>> _terms;
    std::string _current;
    bool _loadAttempted = false;
    std::map<int, Listener> _listeners;
    int _nextListener = 1;
};

} // namespace engine
