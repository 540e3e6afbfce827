/*
 * Tests how the top ten list takes in a result, is read from a file and is written back.
 * insertResult works on the GameState alone, loadTopTen and saveTopTen are tried on real files in
 * a temporary directory, and UpdateTopTen runs through a headless platform and reports an outcome.
 * The file holds two lines per place, a score and a name, so a name that breaks its line shifts
 * what follows. Loading replaces only what it could read, which is why the load tests start from a
 * list with known contents.
 */
#include "results/top_ten_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "platform/os_services.h"
#include "support/temp_directory.h"
#include "support/top_ten_games.h"

namespace sormilot {
namespace {

using namespace std::string_literals;

// The given entries from place 1 on, the other places empty.
TopTenList listOf(const std::vector<TopTenEntry>& entries) {
    // Places past the given entries keep score 0 and an empty name. More than ten entries would be
    // copied past the end of the list.
    TopTenList list{};
    std::copy(entries.begin(), entries.end(), list.begin());
    return list;
}

// A list that reads well in a failure message.
std::string describe(const TopTenList& list) {
    std::string text;
    for (const TopTenEntry& entry : list) {
        // The cast cuts fractions, so 0.5 reads as 0 here and lists that differ only in a fraction
        // look equal.
        text += std::to_string(static_cast<long>(entry.score)) + " '" + entry.name + "' | ";
    }
    return text;
}

struct InsertCase {
    const char* what;
    std::vector<TopTenEntry> before;
    float result;
    std::vector<TopTenEntry> after;
    float rank;  // 7 stands for "kept": the rank the state had before
};

// Names the case in test names and failure messages, instead of a dump of its bytes.
void PrintTo(const InsertCase& c, std::ostream* out) {
    *out << c.what;
}

class InsertResult : public ::testing::TestWithParam<InsertCase> {};

TEST_P(InsertResult, PutsTheResultInItsPlace) {
    const InsertCase& test = GetParam();
    GameState state;
    state.TopTen = listOf(test.before);
    state.FinalPoints = test.result;
    state.PlayerName = "New";
    // No case expects 7 as a true place, so finding it afterwards shows that insertResult left the
    // rank alone.
    state.NewEntryRank = 7;
    insertResult(state);
    EXPECT_EQ(describe(state.TopTen), describe(listOf(test.after)));
    EXPECT_EQ(state.NewEntryRank, test.rank);
}

const std::vector<TopTenEntry> kFiveScores = {
    {30000, "A"}, {25000, "B"}, {20000, "C"}, {15000, "D"}, {10000, "E"}};
const std::vector<TopTenEntry> kFullList = {{90000, "A"}, {80000, "B"}, {70000, "C"}, {60000, "D"},
                                            {50000, "E"}, {40000, "F"}, {30000, "G"}, {20000, "H"},
                                            {9000, "I"},  {5000, "J"}};
const std::vector<TopTenEntry> kFullListWith5001 = {
    {90000, "A"}, {80000, "B"}, {70000, "C"}, {60000, "D"}, {50000, "E"},
    {40000, "F"}, {30000, "G"}, {20000, "H"}, {9000, "I"},  {5001, "New"}};
const std::vector<TopTenEntry> kFullListWithBest = {
    {100000, "New"}, {90000, "A"}, {80000, "B"}, {70000, "C"}, {60000, "D"},
    {50000, "E"},    {40000, "F"}, {30000, "G"}, {20000, "H"}, {9000, "I"}};

// A result has to be higher than an entry to go above it. 20000 meets an equal C in third place
// and lands fourth, and 5000 stays out because it only equals the tenth. Empty places count as 0,
// so a result of 0 cannot beat them either.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsertResult,
    ::testing::Values(
        InsertCase{"FirstResultOfAnEmptyList", {}, 17600, {{17600, "New"}}, 1},
        InsertCase{
            "EqualScoreGoesBelowTheOlder",
            kFiveScores,
            20000,
            {{30000, "A"}, {25000, "B"}, {20000, "C"}, {20000, "New"}, {15000, "D"}, {10000, "E"}},
            4},
        InsertCase{
            "EqualToTheFirstGoesSecond",
            kFiveScores,
            30000,
            {{30000, "A"}, {30000, "New"}, {25000, "B"}, {20000, "C"}, {15000, "D"}, {10000, "E"}},
            2},
        InsertCase{"EqualToTheTenthStaysOut", kFullList, 5000, kFullList, 7},
        InsertCase{"OneAboveTheTenthDropsIt", kFullList, 5001, kFullListWith5001, 10},
        InsertCase{"BestOfAllDropsTheTenth", kFullList, 100000, kFullListWithBest, 1},
        InsertCase{"ZeroNeverEntersAnEmptyList", {}, 0, {}, 7}),
    [](const ::testing::TestParamInfo<InsertCase>& info) { return info.param.what; });

// What memory holds before a load: place k has score 1000 k and the name "mk".
TopTenList memoryList() {
    // Scores and names differ from place to place, so a place the load left alone can be told from
    // one it filled.
    TopTenList list{};
    for (int place = 1; place <= 10; ++place) {
        list[place - 1] = {1000.0f * place, "m" + std::to_string(place)};
    }
    return list;
}

// The memory list with the first places taken over from a file.
TopTenList memoryListWith(const std::vector<TopTenEntry>& first_places) {
    TopTenList list = memoryList();
    std::copy(first_places.begin(), first_places.end(), list.begin());
    return list;
}

struct LoadCase {
    const char* what;
    std::optional<std::string> file;  // no file at all when empty
    TopTenList expected;
};

// Names the case in test names and failure messages, instead of a dump of its bytes.
void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.what;
}

class LoadTopTen : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadTopTen, TakesOverWhatTheFileHolds) {
    TempDirectory dir;
    const OsServices os = makeOsServices();
    FileSystem& files = *os.files;
    if (GetParam().file) {
        dir.writeFile(kTopTenFileName, *GetParam().file);
    }
    TopTenList list = memoryList();
    loadTopTen(files, dir.file(kTopTenFileName), list);
    EXPECT_EQ(describe(list), describe(GetParam().expected));
}

// Ten pairs of lines with scores from 10 down to 1. The last CR LF is cut off and replaced by
// last_line_end, so an empty argument makes the file end right after P10.
std::string fullFile(const std::string& last_line_end) {
    std::string bytes;
    for (int place = 1; place <= 10; ++place) {
        bytes += " " + std::to_string(11 - place) + " \r\nP" + std::to_string(place) + "\r\n";
    }
    return bytes.substr(0, bytes.size() - 2) + last_line_end;
}

TopTenList fullList() {
    TopTenList list{};
    for (int place = 1; place <= 10; ++place) {
        list[place - 1] = {11.0f - place, "P" + std::to_string(place)};
    }
    return list;
}

// A score without a name still counts, so place 2 becomes 200 with m2. In NameWithAComma, Mat ends
// at the comma, ti is read as a score and gives 0, 50 becomes the name, Bb gives the next 0, and
// m3 stays because the file is over. An opening quote with no partner takes everything to the end,
// line ends included. 1E+39 exceeds the largest float, about 3.4E+38, and the load stops there
// with place 2 untouched.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadTopTen,
    ::testing::Values(LoadCase{"MissingFile", std::nullopt, memoryList()},
                      LoadCase{"EmptyFile", "", memoryList()},
                      LoadCase{"FullFile", fullFile("\r\n"), fullList()},
                      LoadCase{"LastLineWithoutLineEnd", fullFile(""), fullList()},
                      LoadCase{"SixLines", " 300 \r\nAa\r\n 200 \r\nBb\r\n 100 \r\nCc\r\n",
                               memoryListWith({{300, "Aa"}, {200, "Bb"}, {100, "Cc"}})},
                      LoadCase{"ScoreLineWithoutItsName", " 300 \r\nAa\r\n 200 \r\n",
                               memoryListWith({{300, "Aa"}, {200, "m2"}})},
                      LoadCase{"NumberLineOfLetters", "abc\r\nAa\r\n 200 \r\nBb\r\n",
                               memoryListWith({{0, "Aa"}, {200, "Bb"}})},
                      LoadCase{"NameWithBlanksAround", " 300 \r\n  Matti  \r\n",
                               memoryListWith({{300, "Matti"}})},
                      // The rest of the line after the comma is read as the next score.
                      LoadCase{"NameWithAComma", " 300 \r\nMat,ti\r\n 50 \r\nBb\r\n",
                               memoryListWith({{300, "Mat"}, {0, "50"}, {0, "m3"}})},
                      LoadCase{"Byte26EndsTheFile", " 300 \r\nAa\r\n\x1a 200 \r\nBb\r\n",
                               memoryListWith({{300, "Aa"}})},
                      LoadCase{"QuotedName", " 300 \r\n\"Aa\"\r\n 200 \r\nBb\r\n",
                               memoryListWith({{300, "Aa"}, {200, "Bb"}})},
                      LoadCase{"UnmatchedQuoteTakesTheRestOfTheFile",
                               " 300 \r\n\"Aa\r\n 200 \r\nBb\r\n",
                               memoryListWith({{300, "Aa\r\n 200 \r\nBb\r\n"}})},
                      LoadCase{"ScoreBeyondTheFloatRange", " 300 \r\nAa\r\n 1E+39 \r\nBb\r\n",
                               memoryListWith({{300, "Aa"}})}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.what; });

TEST(SaveTopTen, WritesTwentyLinesOfNumberTextsAndNamesAsTheyStand) {
    TempDirectory dir;
    const OsServices os = makeOsServices();
    FileSystem& files = *os.files;
    // The older file is longer than the new contents, so bytes left over from it would show in the
    // comparison.
    dir.writeFile(kTopTenFileName,
                  "an older and much longer file than the new one\r\n"s + std::string(200, 'x'));
    // A positive number gets a blank where a negative one has its sign, and 0.5 loses its leading
    // zero. The outer blanks of a name and the bytes above 127 go out unchanged.
    saveTopTen(files, dir.file(kTopTenFileName),
               listOf({{28900, "Matti"}, {-1500, "  two blanks  "}, {0.5f, "\x84\x94"}}));
    EXPECT_EQ(dir.readFile(kTopTenFileName),
              " 28900 \r\nMatti\r\n-1500 \r\n  two blanks  \r\n .5 \r\n\x84\x94\r\n" +
                  support::emptyPairs(7));
}

TEST(SaveTopTen, TheInitialListIsSeventyBytes) {
    TempDirectory dir;
    const OsServices os = makeOsServices();
    FileSystem& files = *os.files;
    saveTopTen(files, dir.file(kTopTenFileName), TopTenList{});
    const std::string expected = support::emptyPairs(10);
    EXPECT_EQ(dir.readFile(kTopTenFileName), expected);
    // An empty place takes 5 bytes for its score line (blank, 0, blank, CR, LF) and 2 for its
    // empty name line, so ten places make 70.
    EXPECT_EQ(expected.size(), 70u);
}

struct NameCase {
    const char* what;
    std::string name;
    std::string line;       // the name's line in the file, without its CR LF
    std::string read_back;  // what a load makes of it
};

// The places after the name must come back too: a name that splits or swallows lines takes
// them with it.
TEST(SaveTopTen, ANameLoadsBackAsItWasWrittenAndLeavesTheNextPlacesAlone) {
    // A comma makes the writer quote the name, after dropping its outer blanks. A name that itself
    // starts with a quote gets a tab before it, unless one is there already, and the reader then
    // takes the quote as text. With both, the comma turns into a blank, hence the two blanks
    // between the words. CR, LF and byte 26 each become a blank, and the one at the end is lost in
    // reading.
    const NameCase cases[] = {
        {"an ordinary name", "Matti", "Matti", "Matti"},
        {"a quote inside", "Matti \"Masa\"", "Matti \"Masa\"", "Matti \"Masa\""},
        {"blanks around", "  Liisa  ", "  Liisa  ", "Liisa"},
        {"a comma", "Virtanen, Liisa", "\"Virtanen, Liisa\"", "Virtanen, Liisa"},
        {"a comma and blanks around", "  a,b  ", "\"a,b\"", "a,b"},
        {"a quoted name", "\"Liisa\"", "\t\"Liisa\"", "\"Liisa\""},
        {"an unmatched quote after blanks", "  \"Liisa", "  \t\"Liisa", "\"Liisa"},
        {"a tab before a quote", "\t\"Liisa\"", "\t\"Liisa\"", "\"Liisa\""},
        {"a comma and a quote", "\"Virtanen, Liisa\"", "\t\"Virtanen  Liisa\"",
         "\"Virtanen  Liisa\""},
        {"line ends", "Li\r\nisa\x1a", "Li  isa ", "Li  isa"},
    };
    const OsServices os = makeOsServices();
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDirectory dir;
        // The name sits between two plain entries, so lines that shift would spoil Cc in place 3
        // as well.
        const TopTenList saved = listOf({{300, "Aa"}, {200, c.name}, {100, "Cc"}});
        saveTopTen(*os.files, dir.file(kTopTenFileName), saved);
        EXPECT_EQ(
            dir.readFile(kTopTenFileName),
            " 300 \r\nAa\r\n 200 \r\n" + c.line + "\r\n 100 \r\nCc\r\n" + support::emptyPairs(7));
        TopTenList loaded = memoryList();
        loadTopTen(*os.files, dir.file(kTopTenFileName), loaded);
        TopTenList expected = saved;
        expected[1].name = c.read_back;
        EXPECT_EQ(describe(loaded), describe(expected));

        // What was read back is saved by the next game, and must come back once more.
        saveTopTen(*os.files, dir.file(kTopTenFileName), loaded);
        // The second load also starts from memoryList, so a field that was not read cannot hide
        // behind the result of the first.
        TopTenList again = memoryList();
        loadTopTen(*os.files, dir.file(kTopTenFileName), again);
        EXPECT_EQ(describe(again), describe(expected));
    }
}

TEST(SaveTopTen, WhatItWritesLoadsBackTheSame) {
    TempDirectory dir;
    const OsServices os = makeOsServices();
    FileSystem& files = *os.files;
    // 9999999 is below 16777216, 2 to the power 24, so a float holds it exactly and the file must
    // keep all seven digits.
    const TopTenList saved = listOf({{9999999, "Seven digits"}, {17600, "Matti"}, {1, "x\"y"}});
    saveTopTen(files, dir.file(kTopTenFileName), saved);
    TopTenList loaded = memoryList();
    loadTopTen(files, dir.file(kTopTenFileName), loaded);
    EXPECT_EQ(describe(loaded), describe(saved));
}

struct OutcomeCase {
    const char* what;
    std::optional<std::string> file;  // a directory stands under the name when empty
    TopTenOutcome outcome;
};

void PrintTo(const OutcomeCase& c, std::ostream* out) {
    *out << c.what;
}

class UpdateOutcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(UpdateOutcome, SaysWhatBecameOfTheResult) {
    TempDirectory dir;
    if (GetParam().file) {
        dir.writeFile(kTopTenFileName, *GetParam().file);
    } else {
        // A directory under the file's name makes the path exist without giving anything to read
        // as a file.
        std::filesystem::create_directory(dir.file(kTopTenFileName));
    }
    HeadlessBackend headless(dir.path());
    Platform platform = headless.platform();
    GameState state;
    state.PlayerName = "Matti";
    state.FinalPoints = 17600;
    EXPECT_EQ(UpdateTopTen(platform, state), GetParam().outcome);
    // 17600 beats the 300 in the file as well as an empty list, so the result takes place 1 even
    // when the reading fails.
    EXPECT_EQ(state.NewEntryRank, 1);
}

// In the second case 1E+39 does not fit a float, so the reading ends after the first pair and the
// outcome has to say so.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateOutcome,
    ::testing::Values(OutcomeCase{"Saved", " 300 \r\nAa\r\n", TopTenOutcome::Kept},
                      OutcomeCase{"ReadInPart", " 300 \r\nAa\r\n 1E+39 \r\nBb\r\n",
                                  TopTenOutcome::ReadInPart},
                      OutcomeCase{"NoFileToRead", std::nullopt, TopTenOutcome::Unreadable}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return info.param.what; });

}  // namespace
}  // namespace sormilot
