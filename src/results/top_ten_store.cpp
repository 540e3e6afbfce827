#include "results/top_ten_store.h"

#include <algorithm>
#include <optional>

#include "platform/atomic_file.h"
#include "platform/directory_lock.h"
#include "platform/field_reader.h"
#include "platform/number_text.h"
#include "platform/problem_report.h"
#include "platform/text_file.h"

namespace sormilot {

namespace {

// For the whole-number scores the program makes this is result <= score, so a result passes
// only the entries it beats and goes below equal ones.
bool staysBelow(float result, float score) {
    return result < score + 1.0f;
}

std::string fileBytes(const TopTenList& list) {
    std::string bytes;
    for (const std::string& line : topTenLines(list)) {
        bytes += line + "\r\n";
    }
    return bytes;
}

// After the details screen the list in memory is what this copy saved last, so a file that
// differs from it holds results saved since by another copy, which must not be overwritten.
bool changedSinceOurSave(const std::filesystem::path& file, const TopTenList& list) {
    std::string bytes;
    try {
        TextFileReader reader(file);
        while (const auto byte = reader.readByte()) {
            bytes.push_back(static_cast<char>(*byte));
        }
    } catch (const FileError&) {
        return false;
    }
    return bytes != fileBytes(list);
}

// Takes the lock when it can; without it the update still runs, as a single copy would.
std::optional<DirectoryLock> lockDirectory(const std::filesystem::path& directory,
                                           std::string& problem) {
    try {
        return std::optional<DirectoryLock>(std::in_place, directory);
    } catch (const FileError& error) {
        problem = std::string("the top-ten file was not locked: ") + error.what();
        return std::nullopt;
    }
}

}  // namespace

void loadTopTen(const std::filesystem::path& file, TopTenList& list) {
    try {
        TextFileReader reader(file);
        for (TopTenEntry& entry : list) {
            entry.score = readNumberField(reader);
            entry.name = readTextField(reader);
        }
    } catch (const FileError&) {
        // The fields already read stay; the rest keep what memory held.
    }
}

void insertResult(GameState& state) {
    TopTenList& list = state.TopTen;
    const float result = state.FinalPoints;
    if (staysBelow(result, list.back().score)) {
        return;
    }
    std::size_t place = list.size() - 1;
    while (place > 0 && !staysBelow(result, list[place - 1].score)) {
        --place;
    }
    std::move_backward(list.begin() + place, list.end() - 1, list.end());
    list[place] = TopTenEntry{result, state.PlayerName};
    state.NewEntryRank = static_cast<float>(place + 1);
}

std::vector<std::string> topTenLines(const TopTenList& list) {
    std::vector<std::string> lines;
    for (const TopTenEntry& entry : list) {
        lines.push_back(NumberText(entry.score));
        lines.push_back(entry.name);
    }
    return lines;
}

void saveTopTen(const std::filesystem::path& file, const TopTenList& list) {
    AtomicReplace replace(file);
    TextFileWriter writer(replace.temporaryPath());
    for (const std::string& line : topTenLines(list)) {
        writer.writeLine(line);
    }
    writer.close();
    replace.commit();
}

namespace {

// Brings the list in memory up to date for the save; false when the file must stay as it is.
bool updateList(const std::filesystem::path& file, GameState& state) {
    if (state.BackFromDetails == 1) {
        state.BackFromDetails = 0;
        return !changedSinceOurSave(file, state.TopTen);
    }
    loadTopTen(file, state.TopTen);
    if (!state.PlayerName.empty()) {
        insertResult(state);
    }
    return true;
}

}  // namespace

void UpdateTopTen(Platform& platform, GameState& state) {
    const std::filesystem::path directory =
        platform.directory.empty() ? std::filesystem::path(".") : platform.directory;
    const std::filesystem::path file = directory / kTopTenFileName;
    std::string problem;
    const std::optional<DirectoryLock> lock = lockDirectory(directory, problem);
    if (lock) {
        // Nobody else is saving while we hold the lock, so any temporary is a killed save's.
        removeLeftoverTemporaries(file);
    }
    if (!updateList(file, state)) {
        return;
    }
    try {
        saveTopTen(file, state.TopTen);
    } catch (const FileError& error) {
        problem = std::string("the top-ten list was not saved: ") + error.what();
    }
    if (!problem.empty()) {
        reportProblem(problem);
    }
}

}  // namespace sormilot
