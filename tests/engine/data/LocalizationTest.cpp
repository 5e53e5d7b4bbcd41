/*
 * Exercises Localization, a table of terms by language read from CSV text: parsing, refusal of
 * malformed tables, fallback for missing texts, change events, locale matching and the table the
 * game ships. Most tests build a table with Loaded, pick a language with SetLanguage and compare
 * what Translate returns for it. Tests that expect an error line keep a LogCapture alive around
 * the call and check the lines it collected.
 */
#include "engine/data/Localization.h"

#include <gtest/gtest.h>

#include "DataTestSupport.h"

#include "engine/core/Log.h"

using engine::Localization;
using engine::LogCapture;

namespace {

// A failed load is reported with EXPECT_TRUE because the ASSERT macros return without a value and
// cannot stand in a function that returns a table. The name "test.csv" is what error lines about
// this text begin with.
Localization Loaded(const std::string& csv)
{
    Localization table;
    EXPECT_TRUE(table.LoadText(csv, "test.csv"));
    return table;
}

} // namespace

TEST(Localization, ReadsQuotedFieldsWithCommasQuotesAndLineBreaks)
{
    // The text opens with a UTF-8 byte order mark, mixes CRLF and LF row ends, holds a blank row
    // and ends without a line break; none of these may disturb the header or the rows. Inside a
    // quoted field a doubled quote stands for one.
    const std::string csv = "\xEF\xBB\xBFkey,en,ru\r\n"
                            "greeting,\"Hello, world\",\"Привет, \"\"мир\"\"\"\r\n"
                            "\r\n"
                            "two_lines,\"first\nsecond\",\"первая\r\nвторая\"\n"
                            "  padded_key  ,plain,\"\"\n"
                            "short,only en\n"
                            "after,\"quoted\",last";
    Localization table = Loaded(csv);
    EXPECT_EQ(table.Languages(), (std::vector<std::string>{"en", "ru"}));
    EXPECT_EQ(table.Translate("greeting"), "Hello, world");
    EXPECT_EQ(table.Translate("two_lines"), "first\nsecond");
    // The spaces around the key in the table are not part of the term.
    EXPECT_EQ(table.Translate("padded_key"), "plain");
    EXPECT_EQ(table.Translate("after"), "quoted");
    ASSERT_TRUE(table.SetLanguage("ru"));
    EXPECT_EQ(table.Translate("greeting"), "Привет, \"мир\"");
    // A CRLF inside quotes is text and stays as it is, while the same pair outside quotes ends a
    // row.
    EXPECT_EQ(table.Translate("two_lines"), "первая\r\nвторая");
    EXPECT_EQ(table.Translate("after"), "last");
    // The row has a single text for two languages, so the missing ru text counts as empty and the
    // first language answers.
    EXPECT_EQ(table.Translate("short"), "only en");
}

TEST(Localization, MalformedTablesAreRefusedWithOneLineAndTheOldTableKept)
{
    struct Case {
        const char* csv;
        const char* fault;
    };
    const std::vector<Case> cases = {
        {"key,en\nok,fine\nbroken,\"never closed\nnext,row\n", "line 3: quoted field is never closed"},
        {"key,en,,ru\nterm,a,b,c\n", "column 3 has no language code"},
        {"key,en,en\n", "language en appears twice"},
        {"key\nterm\n", "names no language"},
        {"", "empty"},
        // Codes quoted from the table show their control characters as escapes.
        {"key,e\x1b[2Jn,e\x1b[2Jn\n", "language e\\x1B[2Jn appears twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv);
        Localization table = Loaded("key,en,de\nlevel,Level,Level\n");
        // Starts after the good table is loaded, so the count below covers the refused load alone.
        LogCapture log;
        EXPECT_FALSE(table.LoadText(c.csv, "broken.csv"));
        // An ASSERT, because the checks after it index the first line.
        ASSERT_EQ(log.ErrorLines().size(), 1u);
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(log.ErrorLines()[0].rfind("broken.csv: ", 0), 0u) << log.ErrorLines()[0];
        EXPECT_NE(log.ErrorLines()[0].find(c.fault), std::string::npos) << log.ErrorLines()[0];
        // Languages and texts are both checked, so a load that fails halfway may not have replaced
        // either.
        EXPECT_EQ(table.Languages(), (std::vector<std::string>{"en", "de"}));
        EXPECT_EQ(table.Translate("level"), "Level");
    }
}

TEST(Localization, TranslationFallsBackToFirstLanguageThenToTheKey)
{
    Localization table = Loaded("key,en,ru,sk\n"
                                "both,Retry,Повторить,Skúsiť znova\n"
                                "no_ru,Music,,Hudba\n"
                                "only_sk,,,Jazyk\n"
                                "none,,,\n");
    ASSERT_TRUE(table.SetLanguage("ru"));
    struct Case {
        const char* term;
        const char* text;
    };
    // With ru current, no_ru has an empty ru text and takes the one of en, the first language. For
    // only_sk both ru and en are empty, so the key comes back although sk has a text: the
    // remaining languages are not searched.
    const std::vector<Case> cases = {
        {"both", "Повторить"},
        {"no_ru", "Music"},
        {"only_sk", "only_sk"},
        {"none", "none"},
        {"unknown_term", "unknown_term"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.Translate(c.term), c.text) << c.term;
    }
    ASSERT_TRUE(table.SetLanguage("sk"));
    EXPECT_EQ(table.Translate("only_sk"), "Jazyk");
}

TEST(Localization, LanguageChangesRaiseTheEventOnlyWhenTheLanguageChanges)
{
    Localization table = Loaded("key,en,ru,sk\nlevel,Level,Уровень,Úroveň\n");
    EXPECT_EQ(table.CurrentLanguage(), "en");
    std::vector<std::string> seen;
    // The listener translates inside the event, so what it records also proves that the new
    // language is already in effect when listeners run.
    int id = table.SubscribeLanguageChanged([&] { seen.push_back(table.Translate("level")); });

    EXPECT_TRUE(table.SetLanguage("ru"));
    // Choosing the current language again succeeds but raises nothing.
    EXPECT_TRUE(table.SetLanguage("ru"));
    {
        LogCapture log;
        EXPECT_FALSE(table.SetLanguage("xx"));
        ASSERT_EQ(log.ErrorLines().size(), 1u);
        EXPECT_NE(log.ErrorLines()[0].find("\"xx\""), std::string::npos);
    }
    EXPECT_EQ(table.CurrentLanguage(), "ru");
    EXPECT_TRUE(table.SetLanguage("sk"));
    // Two entries from four calls: ru and sk changed the language, while the repeated ru and the
    // refused xx did not.
    EXPECT_EQ(seen, (std::vector<std::string>{"Уровень", "Úroveň"}));

    table.UnsubscribeLanguageChanged(id);
    EXPECT_TRUE(table.SetLanguage("en"));
    EXPECT_EQ(seen.size(), 2u);
}

TEST(Localization, ListenersMayUnsubscribeDuringTheEvent)
{
    Localization table = Loaded("key,en,ru\n");
    int calls = 0;
    // The ids are declared before the listeners and captured by reference, because a listener's
    // own id is known only after it has been subscribed.
    int first = 0;
    int second = 0;
    // Removes itself while it is running and also a listener that the same event has not reached
    // yet.
    first = table.SubscribeLanguageChanged([&] {
        ++calls;
        table.UnsubscribeLanguageChanged(first);
        table.UnsubscribeLanguageChanged(second);
    });
    // Adding 100 tells the listeners apart: a total of 101 would mean this one still ran after its
    // removal, and 2 that the first one survived into the second change.
    second = table.SubscribeLanguageChanged([&] { calls += 100; });
    table.SetLanguage("ru");
    table.SetLanguage("en");
    EXPECT_EQ(calls, 1);
}

TEST(Localization, ReloadKeepsTheLanguageWhenPresentAndRaisesTheEvent)
{
    Localization table = Loaded("key,en,ru\nlevel,Level,Уровень\n");
    table.SetLanguage("ru");
    int calls = 0;
    table.SubscribeLanguageChanged([&] { ++calls; });
    // ru is in the new table as well, so it stays current, and its text comes from the new table.
    ASSERT_TRUE(table.LoadText("key,de,ru\nlevel,Level,Уровень!\n", "second.csv"));
    EXPECT_EQ(table.CurrentLanguage(), "ru");
    EXPECT_EQ(table.Translate("level"), "Уровень!");
    // This table has no ru, so its first language becomes current.
    ASSERT_TRUE(table.LoadText("key,fr\nlevel,Niveau\n", "third.csv"));
    EXPECT_EQ(table.CurrentLanguage(), "fr");
    // Each of the two loads raises the event, even the one that kept ru, since the texts behind
    // the terms may have changed.
    EXPECT_EQ(calls, 2);
}

TEST(Localization, LanguageOfLocale)
{
    struct Case {
        const char* locale;
        const char* language;
    };
    // The language is the part before the first '_' or '-', in lower case, so "EN_us.utf8" gives
    // "en". Codes of two and three letters pass; "C", "POSIX", a longer word such as "english" and
    // digits give an empty string.
    const std::vector<Case> cases = {
        {"ru_RU.UTF-8", "ru"}, {"sk_SK", "sk"},         {"de", "de"},    {"EN_us.utf8", "en"},
        {"sr_RS@latin", "sr"}, {"fil_PH.UTF-8", "fil"}, {"pt-BR", "pt"}, {"C", ""},
        {"POSIX", ""},         {"C.UTF-8", ""},         {"", ""},        {"english_1", ""},
        {"1234", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Localization::LanguageOfLocale(c.locale), c.language) << '"' << c.locale << '"';
    }
}

TEST(Localization, DeviceLanguageFollowsTheLocaleVariables)
{
    // A header without rows is enough, since the device language is picked from the columns alone.
    Localization table = Loaded("key,en,ru,sk,pt,pt-BR\n");
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* device;
    };
    // The first variable that is neither unset nor empty decides, in the order LC_ALL,
    // LC_MESSAGES, LANG. "C" counts as set, so ru in LANG is not consulted and the first language,
    // en, is used, as it is for a language the table lacks. A column for the region wins over the
    // bare language: pt_BR finds pt-BR, while pt_PT settles for pt.
    const std::vector<Case> cases = {
        {nullptr, nullptr, "ru_RU.UTF-8", "ru"},
        {nullptr, "sk_SK.UTF-8", "ru_RU.UTF-8", "sk"},
        {"pt_PT.UTF-8", "sk_SK.UTF-8", "ru_RU.UTF-8", "pt"},
        {"pt_BR.UTF-8", nullptr, nullptr, "pt-BR"},
        {"", "", "sk_SK", "sk"},
        {nullptr, nullptr, "ja_JP.UTF-8", "en"},
        {"C", nullptr, "ru_RU.UTF-8", "en"},
        {nullptr, nullptr, nullptr, "en"},
    };
    for (const Case& c : cases) {
        // A std::string cannot be built from a null pointer, so an unset variable is shown as "-"
        // and an empty one as nothing.
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcMessages ? c.lcMessages : "-") + " " +
                     (c.lang ? c.lang : "-"));
        // All three variables are given in every case, null ones included, so that the result does
        // not hang on the environment the tests were started in. They are named objects so that
        // they live until DeviceLanguage has been called.
        datatest::ScopedEnv lcAll("LC_ALL", c.lcAll);
        datatest::ScopedEnv lcMessages("LC_MESSAGES", c.lcMessages);
        datatest::ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(table.DeviceLanguage(), c.device);
    }
}

TEST(Localization, ShippedTableLoadsAndTranslatesTheGameTerms)
{
    Localization table;
    LogCapture log;
    ASSERT_TRUE(table.LoadFile(std::string(CRATE_SORT_SOURCE_DIR) + "/assets/localization/strings.csv"));
    // A load can succeed and still log a line, as it does for a repeated term, so the return value
    // alone is not enough.
    EXPECT_TRUE(log.ErrorLines().empty());
    EXPECT_EQ(table.Languages(), (std::vector<std::string>{"en", "ru", "sk", "de", "es", "fr"}));
    const std::vector<std::string> terms = {"level",   "next_level", "retry",   "out_of_time",    "out_of_space",
                                            "paused",  "resume",     "restart", "settings",       "music",
                                            "effects", "language",   "loading", "tap_to_continue"};
    for (const std::string& code : table.Languages()) {
        table.SetLanguage(code);
        for (const std::string& term : terms) {
            EXPECT_TRUE(table.HasTerm(term)) << term;
            // Translate hands back the key when it finds no text, so a result equal to the term
            // means that the table has nothing to show for it.
            EXPECT_NE(table.Translate(term), term) << code << " " << term;
        }
    }
    table.SetLanguage("ru");
    EXPECT_EQ(table.Translate("tap_to_continue"), "Коснитесь, чтобы продолжить");
}

TEST(Localization, LinesQuotingTheTableStayOneLine)
{
    LogCapture log;
    // A repeated term whose key holds a bell and a terminal escape, and a language asked for
    // with a line break in its code.
    Localization table = Loaded("key,en\n\"te\arm\x1b]0;x\",a\n\"te\arm\x1b]0;x\",b\n");
    EXPECT_FALSE(table.SetLanguage("d\ne"));
    // The line break has a short escape and the other control characters appear in hex. Comparing
    // the whole list also fixes the number and order of the lines.
    const std::vector<std::string> expected = {
        "test.csv: line 3: term te\\x07rm\\x1B]0;x appears again; the first one is kept",
        "Unknown language code \"d\\ne\"; the language stays en",
    };
    EXPECT_EQ(log.ErrorLines(), expected);
}
