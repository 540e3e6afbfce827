#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "platform/file_system.h"
#include "platform/platform.h"

namespace sormilot {

inline constexpr char kTopTenFileName[] = "sormilot.top";
// Where a file that could not be read to its end keeps its bytes before it is replaced: beside
// the real list, under the first of this name, then ".1" to ".9" added, that is free or holds
// them already.
inline constexpr char kTopTenBackupName[] = "sormilot.top.bak";
// How long another program may hold the locks before the update goes on without them.
inline constexpr double kLockWait_s = 3.0;

// What one update did with the list on disk, for the player to be told. Where several apply,
// the first of these that does is the one returned.
enum class TopTenOutcome {
    Unreadable,    // the file is there but could not be read: nothing was saved over it
    NotKept,       // the list could not be saved: the result lives in memory only
    ReadInPart,    // saved, but the old file was read only in part; its bytes are in the backup
    KeptUnlocked,  // saved without a lock that other copies respect: a result that another copy
                   // saved at the same moment may be lost
    Kept,          // saved under the lock, or nothing needed saving
};

// The top-ten update after every drawing of the results: load the file, insert the result and
// save, all under the locks of the list (the folder's, which every copy on this machine meets,
// and the file's, which a file server keeps for every machine), so that two copies of the
// program never lose each other's results. The save goes only onto the file that was loaded;
// where another has taken its place meanwhile, the update loads again.
// While BackFromDetails is 1 it only saves, and not over a file that another copy has changed
// since (that pass loses nothing and is Kept). A problem leaves the game going with the list in
// memory, and is reported in one line per update.
TopTenOutcome UpdateTopTen(Platform& platform, GameState& state);

// How a load ended.
struct LoadOutcome {
    enum class Kind {
        Read,          // to the 20th field or to the file's end
        Missing,       // no file: nothing read
        Unreadable,    // there but not to be read (refused, or no regular file): nothing read
        StoppedEarly,  // a failure ended it with bytes left unread (a score beyond the range)
    };
    Kind kind = Kind::Read;
    std::string problem;    // what went wrong, for the report
    FileIdentity identity;  // the file that was read; none where nothing was
};

// Reads the file into the list field by field. The fields read before a failure keep their
// new values, the others their old ones.
LoadOutcome loadTopTen(FileSystem& files, const std::filesystem::path& file, TopTenList& list);

// Puts FinalPoints with PlayerName into its place, below the scores it does not beat, and sets
// NewEntryRank. A result that does not beat the tenth score changes nothing.
void insertResult(GameState& state);

// The file's 20 lines, without their CR LF: each score as its NumberText, then its name as it
// stands where a load reads it back so, else written so that it does: in double quotes when it
// holds a comma, after a tab when it begins with a quote. Any CR, LF or byte 26 is a blank, so
// that the name stays one line, and so is a comma in a name that also holds a quote.
std::vector<std::string> topTenLines(const TopTenList& list);

// The whole file as the save writes it: the 20 lines, each ended by CR LF.
std::string topTenFileBytes(const TopTenList& list);

// Replaces the file as a whole, with `expected` only while it is still that file, with
// Backup::Keep after keeping its old bytes (the name they went under is returned). Throws
// FileError when it cannot, and the old file then stays.
std::optional<std::filesystem::path> saveTopTen(
    FileSystem& files, const std::filesystem::path& file, const TopTenList& list,
    const std::optional<FileIdentity>& expected = std::nullopt, Backup backup = Backup::None);

}  // namespace sormilot
