/*
 * Turns a CSV table of terms into texts in the current language. Loading parses the text into
 * rows, reads the language codes from the first one and stores the later rows as cells lined up
 * with those codes, so a lookup finds the term and then the cell at the language's index. The old
 * table is replaced only once the new text has parsed and its header is valid, so a failed load
 * leaves the earlier texts in use. A successful load and a change of language both notify the
 * subscribed listeners.
 */
#include "engine/data/Localization.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Printable.h"
#include "engine/core/Result.h"
#include "engine/data/Assets.h"

namespace engine {

namespace {

struct CsvRow {
    std::vector<std::string> cells;
    // Where the record starts, for messages; quoted line breaks and skipped blank lines make it
    // differ from the row's index.
    int line = 1;
};

// RFC 4180 records: commas between fields, LF or CRLF between records, and fields in double
// quotes may hold commas, line breaks and doubled quotes. Blank lines are skipped.
Result<std::vector<CsvRow>> ParseCsv(const std::string& text)
{
    std::vector<CsvRow> rows;
    CsvRow row;
    std::string field;
    bool inQuotes = false;
    // Stays true after the closing quote until the field ends, which tells an empty quoted field
    // from no field at all.
    bool quoted = false;
    int line = 1;
    int quoteLine = 1;
    std::size_t i = 0;
    // A UTF-8 byte order mark, as spreadsheet programs write it, is not part of the first key.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        i = 3;
    }
    auto endRecord = [&]() {
        row.cells.push_back(std::move(field));
        field.clear();
        // A lone empty field means a blank line, but a line holding just "" is kept as a record
        // because it was quoted.
        bool blank = row.cells.size() == 1 && row.cells[0].empty() && !quoted;
        if (!blank) {
            rows.push_back(std::move(row));
        }
        row = CsvRow{};
        quoted = false;
    };
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (inQuotes) {
            if (c == '"') {
                // A doubled quote stands for one and the second is skipped: "b ""c""" gives b "c".
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                if (c == '\n') {
                    ++line;
                }
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only as its first character; in 5"x it is ordinary text.
        if (c == '"' && field.empty() && !quoted) {
            inQuotes = true;
            quoted = true;
            quoteLine = line;
        } else if (c == ',') {
            row.cells.push_back(std::move(field));
            field.clear();
            quoted = false;
        } else if (c == '\n' || c == '\r') {
            // CRLF is taken as one break, so the line count does not go up twice; a lone CR ends a
            // record as well.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            endRecord();
            // Must follow endRecord, which resets the row and its line to 1.
            row.line = ++line;
        } else {
            field += c;
        }
    }
    if (inQuotes) {
        return Error{"line " + std::to_string(quoteLine), "quoted field is never closed"};
    }
    // The last record may lack a line break; the quoted flag catches a text that ends in an empty
    // quoted field.
    if (!field.empty() || !row.cells.empty() || quoted) {
        endRecord();
    }
    return rows;
}

std::string Trim(const std::string& s)
{
    auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return "";
    }
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Lower(std::string s)
{
    // The unsigned char parameter matters: tolower is undefined for the negative values that bytes
    // of UTF-8 text can have as plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool IsLetters(const std::string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalpha(c); });
}

// Splits "ll_RR.codeset@modifier" into its language and region; both empty when malformed.
std::pair<std::string, std::string> SplitLocale(const std::string& locale)
{
    // For "pt_BR.UTF-8" this leaves "pt_BR", which splits into "pt" and "BR"; without a suffix the
    // whole string is kept.
    std::string name = locale.substr(0, locale.find_first_of(".@"));
    auto sep = name.find_first_of("_-");
    std::string language = name.substr(0, sep);
    std::string region = sep == std::string::npos ? "" : name.substr(sep + 1);
    // Two or three letters are required, so the locales "C" and "POSIX" count as naming no
    // language.
    if (!IsLetters(language) || language.size() < 2 || language.size() > 3) {
        return {"", ""};
    }
    return {Lower(language), region};
}

// The language codes the header row names after the key column.
Result<std::vector<std::string>> ReadLanguages(const std::vector<CsvRow>& rows)
{
    if (rows.empty()) {
        return Error{"", "the table is empty"};
    }
    const auto& header = rows.front().cells;
    std::vector<std::string> languages;
    for (std::size_t c = 1; c < header.size(); ++c) {
        std::string code = Trim(header[c]);
        if (code.empty()) {
            return Error{"line 1", "column " + std::to_string(c + 1) + " has no language code"};
        }
        // The comparison is exact, so "en" and "EN" pass as two languages, just as IndexOf tells
        // them apart.
        if (std::find(languages.begin(), languages.end(), code) != languages.end()) {
            return Error{"line 1", "language " + Printable(code) + " appears twice"};
        }
        languages.push_back(code);
    }
    if (languages.empty()) {
        return Error{"line 1", "the header names no language after the key column"};
    }
    return languages;
}

} // namespace

Localization& Localization::Main()
{
    static Localization main;
    // A load sets the flag before it begins, so a table that fails to load is not tried again at
    // each call, and one loaded earlier by other means is not overwritten.
    if (!main._loadAttempted) {
        main.Load();
    }
    return main;
}

bool Localization::Load()
{
    _loadAttempted = true;
    auto text = Assets::LoadText("localization/strings.csv");
    return text && LoadText(*text, Assets::Path("localization/strings.csv"));
}

bool Localization::LoadFile(const std::string& path)
{
    _loadAttempted = true;
    auto text = Assets::ReadTextFile(path);
    return text && LoadText(*text, path);
}

bool Localization::LoadText(const std::string& csv, const std::string& sourceName)
{
    _loadAttempted = true;
    Result<std::vector<CsvRow>> rows = ParseCsv(csv);
    // A parsing error is passed on in place of the languages, so one branch below reports both
    // kinds of failure.
    Result<std::vector<std::string>> read = rows ? ReadLanguages(*rows) : rows.GetError();
    if (!read) {
        Log::Error(Printable(sourceName, kPrintableWhole) + ": " + read.Message());
        return false;
    }
    std::vector<std::string> languages = *std::move(read);

    std::unordered_map<std::string, std::vector<std::string>> terms;
    for (std::size_t r = 1; r < rows->size(); ++r) {
        CsvRow& row = (*rows)[r];
        // The first cell always exists, because the parser adds a field before it stores a row.
        std::string key = Trim(row.cells[0]);
        if (key.empty()) {
            continue;
        }
        // One cell per language whatever the row's length: with two languages, "ok,Yes" gives
        // "Yes" and an empty cell, and surplus cells are dropped. Translate relies on this when it
        // indexes by language.
        std::vector<std::string> cells(languages.size());
        for (std::size_t c = 0; c < cells.size() && c + 1 < row.cells.size(); ++c) {
            cells[c] = std::move(row.cells[c + 1]);
        }
        if (!terms.emplace(key, std::move(cells)).second) {
            Log::Error(Printable(sourceName, kPrintableWhole) + ": line " + std::to_string(row.line) + ": term " +
                       Printable(key) + " appears again; the first one is kept");
        }
    }

    _languages = std::move(languages);
    _terms = std::move(terms);
    // The chosen language is kept when the new table has it, even in another column, since it is
    // stored by code. Otherwise the first one is taken, which exists because ReadLanguages refuses
    // an empty list.
    if (IndexOf(_current) < 0) {
        _current = _languages.front();
    }
    // Raised even when the language is the same, since the texts themselves may have changed.
    RaiseLanguageChanged();
    return true;
}

int Localization::IndexOf(const std::string& code) const
{
    auto it = std::find(_languages.begin(), _languages.end(), code);
    return it == _languages.end() ? -1 : static_cast<int>(it - _languages.begin());
}

bool Localization::HasLanguage(const std::string& code) const
{
    return IndexOf(code) >= 0;
}

bool Localization::SetLanguage(const std::string& code)
{
    if (!HasLanguage(code)) {
        Log::Error("Unknown language code \"" + Printable(code) + "\"; the language stays " +
                   (_current.empty() ? std::string("unset") : Printable(_current)));
        return false;
    }
    // Choosing the current language again succeeds without notifying anyone.
    if (code != _current) {
        _current = code;
        RaiseLanguageChanged();
    }
    return true;
}

std::string Localization::DeviceLanguage() const
{
    auto [language, region] = SplitLocale(LocaleFromEnvironment());
    if (!language.empty()) {
        std::vector<std::string> wanted;
        if (!region.empty()) {
            wanted.push_back(language + "-" + Lower(region));
            wanted.push_back(language + "_" + Lower(region));
        }
        wanted.push_back(language);
        // The outer loop runs from the most specific form, so a regional match wins wherever its
        // column stands. "de_AT.UTF-8" tries "de-at", "de_at", then "de", and the code is returned
        // as the table spells it, ready for SetLanguage.
        for (const std::string& w : wanted) {
            for (const std::string& code : _languages) {
                if (Lower(code) == w) {
                    return code;
                }
            }
        }
    }
    return _languages.empty() ? std::string() : _languages.front();
}

// Falls back from the current language to the first column, then to the term itself, so a missing
// text shows up as its key.
std::string Localization::Translate(const std::string& term) const
{
    auto it = _terms.find(term);
    if (it == _terms.end()) {
        return term;
    }
    const auto& cells = it->second;
    int index = IndexOf(_current);
    if (index >= 0 && !cells[static_cast<std::size_t>(index)].empty()) {
        return cells[static_cast<std::size_t>(index)];
    }
    if (!cells.empty() && !cells.front().empty()) {
        return cells.front();
    }
    return term;
}

bool Localization::HasTerm(const std::string& term) const
{
    return _terms.count(term) > 0;
}

int Localization::SubscribeLanguageChanged(Listener listener)
{
    // Ids count up, so one given back by unsubscribing is not handed to a later listener.
    int id = _nextListener++;
    _listeners[id] = std::move(listener);
    return id;
}

void Localization::UnsubscribeLanguageChanged(int id)
{
    _listeners.erase(id);
}

void Localization::RaiseLanguageChanged()
{
    // Listeners may subscribe or unsubscribe (themselves included) while the event runs: walk a
    // snapshot of ids, skip those gone, and call a copy so a listener may drop itself safely.
    std::vector<int> ids;
    for (const auto& entry : _listeners) {
        ids.push_back(entry.first);
    }
    // A listener added during the walk is not in the snapshot and first hears the next event.
    for (int id : ids) {
        auto it = _listeners.find(id);
        if (it == _listeners.end() || !it->second) {
            continue;
        }
        Listener listener = it->second;
        listener();
    }
}

std::string Localization::LocaleFromEnvironment()
{
    // The first variable that is set and not empty decides, in the POSIX order of precedence.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(name); value && *value) {
            return value;
        }
    }
    return "";
}

std::string Localization::LanguageOfLocale(const std::string& locale)
{
    return SplitLocale(locale).first;
}

} // namespace engine
