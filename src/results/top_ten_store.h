#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "platform/platform.h"

namespace sormilot {

inline constexpr char kTopTenFileName[] = "sormilot.top";

// The top-ten update after every drawing of the results: load the file, insert the result and
// save, all under a lock of the directory so that two copies of the program never lose each
// other's results. After the details screen it only saves, and not over a file that another
// copy has changed since. A save that fails leaves the game going and the list in memory as it
// is, and says so in one line on stderr.
void UpdateTopTen(Platform& platform, GameState& state);

// Reads the file into the list field by field. A missing, short or damaged file ends the
// reading silently; the fields read so far keep their new values, the others their old ones.
void loadTopTen(const std::filesystem::path& file, TopTenList& list);

// Puts FinalPoints with PlayerName into its place, below the scores it does not beat, and sets
// NewEntryRank. A result that does not beat the tenth score changes nothing.
void insertResult(GameState& state);

// The file's 20 lines, without their CR LF: each score as its NumberText, then its name.
std::vector<std::string> topTenLines(const TopTenList& list);

// Replaces the file as a whole, so that it always holds the old list or the new one. Throws
// FileError when it cannot, and the old file then stays.
void saveTopTen(const std::filesystem::path& file, const TopTenList& list);

}  // namespace sormilot
