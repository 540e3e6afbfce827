// Another player's symbolic link in a shared folder: the save never writes where the player did
// not mean to. Two real users play in a class folder; the second replaces the list by a link to
// the first one's login script, or to a name in the first one's home that does not exist yet,
// before a game or between its load and its save.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "os/posix/system/other_users.h"
#include "results/top_ten_store.h"
#include "support/temp_directory.h"

namespace sormilot {
namespace {

namespace fs = std::filesystem;
using support::User;

// Compared with the file after each case, so a save that followed the link to it shows up as
// changed content.
constexpr char kLoginScript[] = "echo welcome\n";

// With PlayersLoginScript the link leads to a file that exists and could be overwritten. With
// NothingYet it dangles, and a save that opened it for creation would make a new file in the first
// player's home.
enum class Target { PlayersLoginScript, NothingYet };
// BeforeTheGame lets the load meet the link already. BetweenLoadAndSave lets the load open the
// real list, so only the save can notice the change.
enum class Swap { BeforeTheGame, BetweenLoadAndSave };

struct PlantCase {
    // Also the suffix of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    mode_t folder_mode;
    Target target;
    Swap swap;
};

void PrintTo(const PlantCase& row, std::ostream* out) {
    *out << row.name;
}

// Passes everything on to the system's files, and once, after the first read, waits until the
// test has changed the folder.
class PausingAfterTheLoad final : public FileSystem {
  public:
    PausingAfterTheLoad(FileSystem& files, int loaded_fd, int go_on_fd)
        : files_(files), loaded_fd_(loaded_fd), go_on_fd_(go_on_fd) {}

    std::unique_ptr<ReadableFile> openForReading(const fs::path& file) override {
        // Opened before the pause, so the swap comes after the load has its file.
        auto opened = files_.openForReading(file);
        // Only the first open waits. The test sends a single byte to go on, so a second wait would
        // block the game for good.
        if (!paused_) {
            paused_ = true;
            char answer = 0;
            if (::write(loaded_fd_, "l", 1) != 1 || ::read(go_on_fd_, &answer, 1) != 1) {
                throw std::runtime_error("the test went away");
            }
        }
        return opened;
    }
    fs::path resolvedDirectory(const fs::path& file) override {
        return files_.resolvedDirectory(file);
    }
    std::unique_ptr<HeldLock> tryLockFile(const fs::path& file) override {
        return files_.tryLockFile(file);
    }
    void removeLeftovers(const fs::path& file, Sweep sweep) override {
        files_.removeLeftovers(file, sweep);
    }

  private:
    // The identity the caller expects goes on unchanged, so this wrapper neither adds a check to
    // the save nor hides one.
    std::optional<fs::path> replaceFile(const fs::path& file, std::string_view bytes,
                                        const std::optional<FileIdentity>& expected,
                                        Backup backup) override {
        return files_.replace(file, bytes, expected, backup);
    }

    FileSystem& files_;
    int loaded_fd_;
    int go_on_fd_;
    bool paused_ = false;
};

// One game's update in `folder`: its outcome, or 99 where it did not report exactly one line
// for a problem and none otherwise.
int play(const fs::path& folder, const char* name, float points, FileSystem* files = nullptr) {
    HeadlessBackend headless(folder);
    const Platform own = headless.platform();
    // All parts are the headless backend's own, except that `files` takes the place of its file
    // system when given.
    Platform platform{own.screen, own.keyboard,  own.clock,
                      own.random, own.directory, files != nullptr ? *files : own.files,
                      own.locks,  own.waiter,    own.problems};
    GameState state;
    state.PlayerName = name;
    state.FinalPoints = points;
    const TopTenOutcome outcome = UpdateTopTen(platform, state);
    // Kept must come with no line, any other outcome with one. NotKept without a line gives 99,
    // which no expectation below accepts.
    const std::size_t lines = outcome == TopTenOutcome::Kept ? 0 : 1;
    return headless.problems().lines().size() == lines ? static_cast<int>(outcome) : 99;
}

// The game of `player` with `plant` run between its load and its save.
int playWithAPlantBetween(const User& player, const fs::path& folder,
                          const std::function<int()>& plant) {
    // One byte goes each way: `loaded` tells the test that the game is paused, `go_on` releases
    // it. Both pipes must exist before the game starts, so that both processes have their ends.
    int loaded[2];
    int go_on[2];
    if (::pipe(loaded) != 0 || ::pipe(go_on) != 0) {
        throw std::runtime_error("no pipe");
    }
    const pid_t game = support::startAs(player, [&] {
        HeadlessBackend headless(folder);
        PausingAfterTheLoad files(headless.platform().files, loaded[1], go_on[0]);
        return play(folder, "Aa", 100, &files);
    });
    char note = 0;
    const bool paused = ::read(loaded[0], &note, 1) == 1;
    // Without a pause nothing is planted and -1 fails the check below. The release is written even
    // when planting failed, as the paused game would otherwise never end and the wait for it would
    // hang.
    const int planted = paused ? plant() : -1;
    (void)!::write(go_on[1], "g", 1);
    for (const int fd : {loaded[0], loaded[1], go_on[0], go_on[1]}) {
        ::close(fd);
    }
    const int outcome = support::waitForChild(game);
    EXPECT_EQ(planted, 0);
    return outcome;
}

// A file that cannot be opened reads as empty, which differs from the login script and so fails
// the comparison.
std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The order is whatever the directory gives, so compare it directly only where at most one name is
// expected.
std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

void own(const fs::path& path, uid_t uid, gid_t gid, mode_t mode) {
    // The mode is set last because a change of owner can clear the set-group-ID bit, and chmod,
    // unlike creation, is not cut down by the umask.
    if (::chown(path.c_str(), uid, gid) != 0 || ::chmod(path.c_str(), mode) != 0) {
        throw std::runtime_error("cannot set up " + path.string());
    }
}

class PlantedLinks : public ::testing::TestWithParam<PlantCase> {};

TEST_P(PlantedLinks, TheSaveNeverWritesThroughAnotherPlayersLink) {
    const PlantCase& row = GetParam();
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can become two players";
    }
    const std::optional<User> second = support::secondPlayer();
    if (!second) {
        GTEST_SKIP() << "no free user id for a second player";
    }
    const User first = support::firstPlayer();
    TempDirectory root;
    own(root.path(), 0, 0, 0755);
    const fs::path home = root.path() / "home";
    fs::create_directory(home);
    // The second player may look into this home but not create anything there, so a new name can
    // only come from the first player's own game.
    own(home, first.uid, first.gid, 0755);
    const fs::path login = home / ".bash_login";
    std::ofstream(login) << kLoginScript;
    own(login, first.uid, first.gid, 0644);
    const fs::path folder = root.path() / "class";
    fs::create_directory(folder);
    own(folder, 0, support::kClassGroup, row.folder_mode);
    const fs::path list = folder / kTopTenFileName;

    // The second player saves first so that the list starts as their file: in a sticky folder only
    // the owner of a file, the owner of the folder or root may remove it, and `plant` has to.
    ASSERT_EQ(support::runAs(*second, [&] { return play(folder, "Bee", 300); }),
              static_cast<int>(TopTenOutcome::Kept));
    // The second player shares the list, as a class does.
    ASSERT_EQ(::chmod(list.c_str(), 0666), 0);
    // An ordinary save by the first player must work before any link exists, so that a later
    // refusal is due to the link and not to the folder's permissions.
    ASSERT_EQ(support::runAs(first, [&] { return play(folder, "Aa", 200); }),
              static_cast<int>(TopTenOutcome::Kept));
    const fs::path target = row.target == Target::PlayersLoginScript ? login : home / ".profile";
    const auto plant = [&] {
        return support::runAs(*second, [&] {
            // Both calls throw on failure, so 0 is reached only with the link in place.
            fs::remove(list);
            fs::create_symlink(target, list);
            return 0;
        });
    };
    int outcome = 0;
    if (row.swap == Swap::BeforeTheGame) {
        ASSERT_EQ(plant(), 0);
        outcome = support::runAs(first, [&] { return play(folder, "Aa", 100); });
    } else {
        outcome = playWithAPlantBetween(first, folder, plant);
    }

    EXPECT_EQ(read(login), kLoginScript);
    // Catches a `.profile` created through the dangling link, and also any temporary left beside
    // the link's target.
    EXPECT_EQ(namesIn(home), std::vector<std::string>{".bash_login"});
    // The link itself must survive: read_symlink throws if the save put a regular file in its
    // place.
    EXPECT_EQ(fs::read_symlink(list), target);
    // Either the load refuses the link or the save does. Kept, KeptUnlocked and the 99 of `play`
    // all fail here.
    EXPECT_TRUE(outcome == static_cast<int>(TopTenOutcome::Unreadable) ||
                outcome == static_cast<int>(TopTenOutcome::NotKept))
        << "outcome " << outcome;
}

// Group members may remove each other's files here, and new files take the folder's group.
constexpr mode_t kGroupFolder = 02775;
// Anyone may create files here, but players cannot remove or rename each other's.
constexpr mode_t kStickyFolder = 01777;

const PlantCase kPlantCases[] = {
    {"GroupFolderLinkToTheLoginScript", kGroupFolder, Target::PlayersLoginScript,
     Swap::BeforeTheGame},
    {"GroupFolderLinkToNothingYet", kGroupFolder, Target::NothingYet, Swap::BeforeTheGame},
    {"GroupFolderLinkBetweenLoadAndSave", kGroupFolder, Target::PlayersLoginScript,
     Swap::BetweenLoadAndSave},
    {"StickyFolderLinkToTheLoginScript", kStickyFolder, Target::PlayersLoginScript,
     Swap::BeforeTheGame},
    {"StickyFolderLinkToNothingYet", kStickyFolder, Target::NothingYet, Swap::BeforeTheGame},
    {"StickyFolderLinkBetweenLoadAndSave", kStickyFolder, Target::PlayersLoginScript,
     Swap::BetweenLoadAndSave},
};

INSTANTIATE_TEST_SUITE_P(Rows, PlantedLinks, ::testing::ValuesIn(kPlantCases),
                         [](const ::testing::TestParamInfo<PlantCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace sormilot
