#include "results/top_ten_store.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "text/field_reader.h"
#include "text/number_text.h"
#include "text/text_file.h"

namespace sormilot {

namespace {

// How long the update rests before it tries a lock again where the system cannot say when
// another program lets go of it.
constexpr std::chrono::milliseconds kLockRetry{10};
// How many times a save finds another file in the list's place before it gives up.
constexpr int kSaveAttempts = 3;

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

// How the file compared with the list, and which file it was.
struct Compared {
    Comparison comparison = Comparison::Missing;
    FileIdentity identity;
};

// Reads no more of the file than the list's own bytes and one more.
Compared compareWithFile(FileSystem& files, const std::filesystem::path& file,
                         const std::string& expected) {
    std::unique_ptr<ReadableFile> reader;
    try {
        reader = files.openForReading(file);
    } catch (const FileError& error) {
        if (error.reason() == FileError::Reason::NotFound) {
            return {};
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
    return {bytes == expected ? Comparison::Same : Comparison::Changed, reader->identity()};
}

// The locks of one update. The file's keeps out every copy that can lock it, on any machine;
// where the file server gives no such lock, the folder's keeps out the copies on this one.
// Where another holds the file's, no lock of ours keeps that one out.
struct UpdateLocks {
    // Let go of in the reverse order, the folder's first. Where a watch sees only the file's
    // let-go (its lock file moved aside), a copy on this machine that it wakes must find the
    // folder's free already.
    std::unique_ptr<HeldLock> file;
    std::unique_ptr<HeldLock> folder;
    bool locked = false;
};

// A lock taken, or why not.
struct Taken {
    std::unique_ptr<HeldLock> lock;
    bool busy = false;  // another held it all the time
    std::string refusal;
};

using StartWatch = std::function<std::unique_ptr<LockWatch>(const LockFreed&)>;

// The rests between the tries of one lock that another holds: on its watch where the system
// gives one, else a short fixed rest.
class LockRests {
  public:
    LockRests(Waiter& waiter, StartWatch start_watch)
        : waiter_(waiter), start_watch_(std::move(start_watch)) {}

    // Rests until the next try, `left_s` at most.
    void rest(double left_s) {
        if (watching_ && watching_->freed()) {
            watching_.reset();
            return;
        }
        if (!watching_ && watchable_) {
            watching_ = start_watch_([&waiter = waiter_] { waiter.wake(); });
            watchable_ = watching_ != nullptr;
            // A watch of mere signs saw nothing from before it began.
            if (watching_ && watching_->recheckAfter()) {
                return;
            }
        }
        if (!watching_) {
            waiter_.waitFor(kLockRetry);
            return;
        }
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(std::chrono::duration<double>(left_s));
        waiter_.waitFor(std::min(left, watching_->recheckAfter().value_or(left)));
    }

  private:
    Waiter& waiter_;
    StartWatch start_watch_;
    std::unique_ptr<LockWatch> watching_;
    bool watchable_ = true;
};

// Takes the folder's lock, then the file's, waiting for another holder a bounded time in all,
// keeping the window alive. The wait sleeps until the lock is let go, a window event or a stop
// comes, or the time is up. Without the locks the update still runs, as a single copy would,
// and says so.
UpdateLocks lockForUpdate(Platform& platform, const std::filesystem::path& file,
                          std::vector<std::string>& problems) {
    const float start = platform.clock.read();
    const auto take = [&](const auto& try_once, const StartWatch& watch) {
        Taken taken;
        LockRests rests(platform.waiter, watch);
        try {
            while (!(taken.lock = try_once())) {
                const double left_s = kLockWait_s - secondsBetween(start, platform.clock.read());
                if (left_s <= 0) {
                    taken.busy = true;
                    break;
                }
                rests.rest(left_s);
            }
        } catch (const FileError& error) {
            taken.refusal = error.what();
        }
        return taken;
    };
    const std::filesystem::path folder_path = platform.files.resolvedDirectory(file);
    Taken folder =
        take([&] { return platform.locks.tryLock(folder_path); },
             [&](const LockFreed& freed) { return platform.locks.watch(folder_path, freed); });
    Taken own =
        take([&] { return platform.files.tryLockFile(file); },
             [&](const LockFreed& freed) { return platform.files.watchLockFile(file, freed); });
    UpdateLocks locks;
    locks.locked = own.lock || (!own.busy && folder.lock);
    if (!locks.locked) {
        std::string line = "the top-ten file was not locked: ";
        if (folder.busy || own.busy) {
            line += "another program held the lock of " + file.string() + " for " +
                    std::to_string(static_cast<int>(kLockWait_s)) + " s";
        } else {
            line += folder.refusal + "; " + own.refusal;
        }
        problems.push_back(line);
    }
    locks.folder = std::move(folder.lock);
    locks.file = std::move(own.lock);
    return locks;
}

// What the save must do after the list in memory is brought up to date.
struct SavePlan {
    bool save = true;
    bool keep_backup = false;
    FileIdentity loaded;  // the file the list came from, or none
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
            const Compared compared = compareWithFile(files, file, topTenFileBytes(state.TopTen));
            plan.save = compared.comparison != Comparison::Changed;
            plan.loaded = compared.identity;
        } catch (const FileError& error) {
            problems.push_back(std::string("the top-ten list was not saved: ") + error.what());
            plan.save = false;
            plan.unsaved = TopTenOutcome::Unreadable;
        }
        return plan;
    }
    const LoadOutcome loaded = loadTopTen(files, file, state.TopTen);
    plan.loaded = loaded.identity;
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

// Loads, inserts and saves; where another file has taken the list's place since it was loaded,
// loads that one and tries again, a few times.
TopTenOutcome loadAndSave(FileSystem& files, const std::filesystem::path& file, GameState& state,
                          bool locked, std::vector<std::string>& problems) {
    const TopTenList before = state.TopTen;
    const float rank_before = state.NewEntryRank;
    for (int attempt = 1;; ++attempt) {
        state.TopTen = before;
        state.NewEntryRank = rank_before;
        std::vector<std::string> found;
        const SavePlan plan = updateList(files, file, state, found);
        TopTenOutcome outcome = plan.unsaved;
        if (plan.save) {
            try {
                const std::optional<std::filesystem::path> backup =
                    saveTopTen(files, file, state.TopTen, plan.loaded,
                               plan.keep_backup ? Backup::Keep : Backup::None);
                if (backup) {
                    found.back() += ": its old bytes are kept in " + backup->string();
                }
                outcome = plan.keep_backup ? TopTenOutcome::ReadInPart
                          : locked         ? TopTenOutcome::Kept
                                           : TopTenOutcome::KeptUnlocked;
            } catch (const FileError& error) {
                if (error.reason() == FileError::Reason::Changed && attempt < kSaveAttempts) {
                    continue;
                }
                found.push_back(std::string("the top-ten list was not saved: ") + error.what());
                outcome = TopTenOutcome::NotKept;
            }
        }
        problems.insert(problems.end(), found.begin(), found.end());
        return outcome;
    }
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
        return {
            missing ? LoadOutcome::Kind::Missing : LoadOutcome::Kind::Unreadable, error.what(), {}};
    }
    const FileIdentity identity = opened->identity();
    try {
        TextFileReader reader(std::move(opened));
        for (TopTenEntry& entry : list) {
            entry.score = readNumberField(reader);
            entry.name = readTextField(reader);
        }
    } catch (const FileError& error) {
        // The fields already read stay; the rest keep what memory held.
        if (error.reason() != FileError::Reason::EndOfFile) {
            return {LoadOutcome::Kind::StoppedEarly, error.what(), identity};
        }
    }
    return {LoadOutcome::Kind::Read, {}, identity};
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

std::optional<std::filesystem::path> saveTopTen(FileSystem& files,
                                                const std::filesystem::path& file,
                                                const TopTenList& list,
                                                const std::optional<FileIdentity>& expected,
                                                Backup backup) {
    return files.replace(file, topTenFileBytes(list), expected, backup);
}

TopTenOutcome UpdateTopTen(Platform& platform, GameState& state) {
    const std::filesystem::path directory =
        platform.directory.empty() ? std::filesystem::path(".") : platform.directory;
    const std::filesystem::path file = directory / kTopTenFileName;
    std::vector<std::string> problems;
    const UpdateLocks locks = lockForUpdate(platform, file, problems);
    // While the file's lock is held nobody, on any machine, is saving: any temporary is a
    // killed save's. Without it, one that old is.
    platform.files.removeLeftovers(file, locks.file ? Sweep::All : Sweep::OnlyOld);
    const TopTenOutcome outcome = loadAndSave(platform.files, file, state, locks.locked, problems);
    reportAll(platform, problems);
    return outcome;
}

}  // namespace sormilot
