#include "results/top_ten_store.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "text/field_reader.h"
#include "text/number_text.h"
#include "text/text_file.h"

namespace sormilot {

namespace {

// How often the lock is tried again while another program holds it.
constexpr std::chrono::milliseconds kLockRetry{10};

// For the whole-number scores the program makes this is result <= score, so a result passes
// only the entries it beats and goes below equal ones.
bool staysBelow(float result, float score) {
    return result < score + 1.0f;
}

// A name read from a hand-edited file may hold line ends; written back they would break the
// file into more lines than a load takes.
std::string oneLine(std::string name) {
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n' || c == '\x1a'; },
        ' ');
    return name;
}

// What a load makes of a plain name line: the blanks and tabs before it and the blanks after
// it are gone.
std::string withoutBlanksAround(std::string name) {
    name.erase(name.find_last_not_of(' ') + 1);
    name.erase(0, name.find_first_not_of(" \t"));
    return name;
}

// The name line that loads back as the name, blanks around it aside. A name that the reader
// takes as it stands is written so, byte for byte. A comma would end the field there: such a
// name goes in quotes, unless it holds a quote too, which no field can carry beside a comma,
// and then its commas become blanks. A quote that begins the line would open a quoted field:
// a tab before it makes the field a plain one, which drops the tab.
std::string nameLine(const std::string& name) {
    std::string line = oneLine(name);
    if (line.find(',') != std::string::npos) {
        if (line.find('"') == std::string::npos) {
            return '"' + withoutBlanksAround(line) + '"';
        }
        std::replace(line.begin(), line.end(), ',', ' ');
    }
    if (const std::size_t first = line.find_first_not_of(' ');
        first != std::string::npos && line[first] == '"') {
        line.insert(first, 1, '\t');
    }
    return line;
}

enum class Comparison { Same, Changed, Missing };

// Reads no more of the file than the list's own bytes and one more.
Comparison compareWithFile(FileSystem& files, const std::filesystem::path& file,
                           const std::string& expected) {
    std::unique_ptr<ReadableFile> reader;
    try {
        reader = files.openForReading(file);
    } catch (const FileError& error) {
        if (error.reason() == FileError::Reason::NotFound) {
            return Comparison::Missing;
        }
        throw;
    }
    std::string bytes(expected.size() + 1, '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const std::size_t count = reader->read(std::span(
            reinterpret_cast<std::uint8_t*>(bytes.data()) + filled, bytes.size() - filled));
        if (count == 0) {
            break;
        }
        filled += count;
    }
    bytes.resize(filled);
    return bytes == expected ? Comparison::Same : Comparison::Changed;
}

// Locks the folder where the list's bytes live, so that copies that reach one shared list
// through links in folders of their own still take turns. Waits a bounded time for another
// holder, keeping the window alive; without the lock the update still runs, as a single copy
// would.
std::unique_ptr<HeldLock> lockDirectory(Platform& platform, const std::filesystem::path& file,
                                        std::vector<std::string>& problems) {
    const std::string not_locked = "the top-ten file was not locked: ";
    const std::filesystem::path folder = platform.files.resolvedDirectory(file);
    try {
        const float start = platform.clock.read();
        for (;;) {
            if (auto lock = platform.locks.tryLock(folder)) {
                return lock;
            }
            if (secondsBetween(start, platform.clock.read()) >= kLockWait_s) {
                problems.push_back(not_locked + "another program held the lock on the folder of " +
                                   file.string() + " for " +
                                   std::to_string(static_cast<int>(kLockWait_s)) + " s");
                return nullptr;
            }
            platform.waiter.waitFor(kLockRetry);
        }
    } catch (const FileError& error) {
        problems.push_back(not_locked + error.what());
        return nullptr;
    }
}

// What the save must do after the list in memory is brought up to date.
struct SavePlan {
    bool save = true;
    bool keep_backup = false;
    // Why nothing is saved, where nothing is.
    TopTenOutcome unsaved = TopTenOutcome::Kept;
};

SavePlan updateList(FileSystem& files, const std::filesystem::path& file, GameState& state,
                    std::vector<std::string>& problems) {
    SavePlan plan;
    if (state.BackFromDetails == 1) {
        // The list in memory is what this copy saved last, so a file that differs from it
        // holds results saved since by another copy, which must not be overwritten.
        try {
            plan.save =
                compareWithFile(files, file, topTenFileBytes(state.TopTen)) != Comparison::Changed;
        } catch (const FileError& error) {
            problems.push_back(std::string("the top-ten list was not saved: ") + error.what());
            plan.save = false;
            plan.unsaved = TopTenOutcome::Unreadable;
        }
        return plan;
    }
    const LoadOutcome loaded = loadTopTen(files, file, state.TopTen);
    if (loaded.kind == LoadOutcome::Kind::Unreadable) {
        problems.push_back("the top-ten list was not saved: " + loaded.problem);
        plan.save = false;
        plan.unsaved = TopTenOutcome::Unreadable;
    }
    plan.keep_backup = loaded.kind == LoadOutcome::Kind::StoppedEarly;
    if (plan.keep_backup) {
        problems.push_back(file.string() + " was read only in part (" + loaded.problem + ")");
    }
    if (!state.PlayerName.empty()) {
        insertResult(state);
    }
    return plan;
}

void reportAll(Platform& platform, const std::vector<std::string>& problems) {
    if (problems.empty()) {
        return;
    }
    std::string line = problems.front();
    for (std::size_t i = 1; i < problems.size(); ++i) {
        line += "; " + problems[i];
    }
    platform.problems.report(line);
}

}  // namespace

LoadOutcome loadTopTen(FileSystem& files, const std::filesystem::path& file, TopTenList& list) {
    std::unique_ptr<ReadableFile> opened;
    try {
        opened = files.openForReading(file);
    } catch (const FileError& error) {
        const bool missing = error.reason() == FileError::Reason::NotFound;
        return {missing ? LoadOutcome::Kind::Missing : LoadOutcome::Kind::Unreadable, error.what()};
    }
    try {
        TextFileReader reader(std::move(opened));
        for (TopTenEntry& entry : list) {
            entry.score = readNumberField(reader);
            entry.name = readTextField(reader);
        }
    } catch (const FileError& error) {
        // The fields already read stay; the rest keep what memory held.
        if (error.reason() != FileError::Reason::EndOfFile) {
            return {LoadOutcome::Kind::StoppedEarly, error.what()};
        }
    }
    return {};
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
        lines.push_back(nameLine(entry.name));
    }
    return lines;
}

std::string topTenFileBytes(const TopTenList& list) {
    std::string bytes;
    for (const std::string& line : topTenLines(list)) {
        bytes += line + "\r\n";
    }
    return bytes;
}

void saveTopTen(FileSystem& files, const std::filesystem::path& file, const TopTenList& list,
                const std::optional<std::filesystem::path>& backup) {
    files.replace(file, topTenFileBytes(list), backup);
}

TopTenOutcome UpdateTopTen(Platform& platform, GameState& state) {
    const std::filesystem::path directory =
        platform.directory.empty() ? std::filesystem::path(".") : platform.directory;
    const std::filesystem::path file = directory / kTopTenFileName;
    const std::filesystem::path backup = directory / kTopTenBackupName;
    std::vector<std::string> problems;
    const std::unique_ptr<HeldLock> lock = lockDirectory(platform, file, problems);
    if (lock) {
        // Nobody else is saving while we hold the lock, so any temporary is a killed save's.
        platform.files.removeLeftovers(file);
        platform.files.removeLeftovers(backup);
    }
    const SavePlan plan = updateList(platform.files, file, state, problems);
    TopTenOutcome outcome = plan.unsaved;
    if (plan.save) {
        try {
            saveTopTen(platform.files, file, state.TopTen,
                       plan.keep_backup ? std::optional(backup) : std::nullopt);
            if (plan.keep_backup) {
                problems.back() += ": its old bytes are kept in " + backup.string();
            }
            outcome = plan.keep_backup ? TopTenOutcome::ReadInPart
                      : lock           ? TopTenOutcome::Kept
                                       : TopTenOutcome::KeptUnlocked;
        } catch (const FileError& error) {
            problems.push_back(std::string("the top-ten list was not saved: ") + error.what());
            outcome = TopTenOutcome::NotKept;
        }
    }
    reportAll(platform, problems);
    return outcome;
}

}  // namespace sormilot
