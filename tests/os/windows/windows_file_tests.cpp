// What Windows does differently with files: sharing, killed processes, wide names, no console.

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types they use.
#include <aclapi.h>
#include <sddl.h>

#include <chrono>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "game/game_state.h"
#include "os/windows/windows_child.h"
#include "os/windows/windows_file_system.h"
#include "results/top_ten_store.h"
#include "support/temp_directory.h"

namespace sormilot {
namespace {

using namespace std::chrono_literals;

// Opens a file as a program that shares it for reading only (a scanner, an indexer) and
// closes it after `hold`.
class ForeignReader {
  public:
    ForeignReader(const std::filesystem::path& path, std::chrono::milliseconds hold)
        : handle_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr)),
          closer_([this, hold] {
              std::this_thread::sleep_for(hold);
              CloseHandle(handle_);
          }) {}
    ~ForeignReader() { closer_.join(); }

    bool opened() const { return handle_ != INVALID_HANDLE_VALUE; }

  private:
    HANDLE handle_;
    std::thread closer_;
};

void replaceWith(const std::filesystem::path& target, const std::string& line) {
    WindowsFileSystem().replace(target, line + "\r\n");
}

std::ptrdiff_t filesIn(const std::filesystem::path& directory) {
    return std::distance(std::filesystem::directory_iterator(directory),
                         std::filesystem::directory_iterator());
}

TEST(WindowsReplace, ATargetHeldOpenForAMomentIsReplacedOnceItIsFree) {
    TempDirectory dir;
    const auto target = dir.writeFile("sormilot.top", "old\r\n");
    {
        ForeignReader reader(target, 150ms);
        ASSERT_TRUE(reader.opened());
        replaceWith(target, "new");
    }
    EXPECT_EQ(dir.readFile("sormilot.top"), "new\r\n");
}

TEST(WindowsReplace, ATargetHeldOpenThroughoutStaysWholeAndTheTemporaryGoes) {
    TempDirectory dir;
    const auto target = dir.writeFile("sormilot.top", "old\r\n");
    {
        ForeignReader reader(target, 1500ms);
        ASSERT_TRUE(reader.opened());
        EXPECT_THROW(replaceWith(target, "new"), FileError);
    }
    EXPECT_EQ(dir.readFile("sormilot.top"), "old\r\n");
    EXPECT_EQ(filesIn(dir.path()), 1);
}

TEST(WindowsReplace, ABackupKeepsTheOldBytesAndNoTemporaryStays) {
    TempDirectory dir;
    const auto target = dir.writeFile("sormilot.top", "old\r\n");
    WindowsFileSystem().replace(target, "new\r\n", std::nullopt, Backup::Keep);
    EXPECT_EQ(dir.readFile("sormilot.top"), "new\r\n");
    EXPECT_EQ(dir.readFile("sormilot.top.bak"), "old\r\n");
    EXPECT_EQ(filesIn(dir.path()), 2);
}

// The owner and the access list, as text.
std::wstring accessOf(const std::filesystem::path& file) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    constexpr SECURITY_INFORMATION kParts = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    if (GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, kParts, nullptr, nullptr, nullptr,
                              nullptr, &descriptor) != ERROR_SUCCESS) {
        return L"unreadable";
    }
    LPWSTR text = nullptr;
    ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, kParts, &text,
                                                         nullptr);
    std::wstring access = text != nullptr ? text : L"none";
    LocalFree(text);
    LocalFree(descriptor);
    return access;
}

// A list that the teacher opened to the whole class: a new file would have only the folder's
// access list.
TEST(WindowsReplace, AListWithAnAccessListOfItsOwnKeepsIt) {
    TempDirectory dir;
    const auto target = dir.writeFile("sormilot.top", "old\r\n");
    PSECURITY_DESCRIPTOR everyone = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        L"D:P(A;;FA;;;WD)", SDDL_REVISION_1, &everyone, nullptr));
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL list = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(everyone, &present, &list, &defaulted));
    ASSERT_EQ(SetNamedSecurityInfoW(const_cast<wchar_t*>(target.c_str()), SE_FILE_OBJECT,
                                    DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, list, nullptr),
              static_cast<DWORD>(ERROR_SUCCESS));
    LocalFree(everyone);
    const std::wstring before = accessOf(target);
    replaceWith(target, "new");
    EXPECT_EQ(dir.readFile("sormilot.top"), "new\r\n");
    EXPECT_EQ(accessOf(target), before);
    EXPECT_EQ(filesIn(dir.path()), 1);
}

// Characters of no ANSI code page: every file service must use the wide names.
TEST(WindowsFiles, AFolderOfAnyNameTakesTheWholeUpdate) {
    TempDirectory dir;
    const std::filesystem::path folder = dir.path() / L"P\u00f6yt\u00e4 \u0416 \u263a";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    HeadlessBackend headless(folder);
    Platform platform = headless.platform();
    GameState state;
    state.PlayerName = "Matti";
    state.FinalPoints = 17600;
    UpdateTopTen(platform, state);
    state.PlayerName = "Liisa";
    state.FinalPoints = 20000;
    UpdateTopTen(platform, state);

    WindowsFileSystem files;
    TopTenList loaded;
    loadTopTen(files, folder / "sormilot.top", loaded);
    EXPECT_EQ(loaded[0].name, "Liisa");
    EXPECT_EQ(loaded[1].name, "Matti");
    EXPECT_EQ(loaded[2].name, "");
}

// Beside the list and the lock file that a killed save leaves.
int otherFilesIn(const std::filesystem::path& directory) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        count += entry.path().filename() != kTopTenFileName &&
                 entry.path().filename() != "sormilot.top.lock";
    }
    return count;
}

// Each run starts a saver, lets it save for a random moment and kills it: the list is whole,
// old or new, the killed process's lock passes on, and its temporary is swept by the next save.
TEST(WindowsReplace, AProcessKilledAtAnyMomentLeavesTheWholeOldOrNewList) {
    constexpr int kKills = 25;
    TempDirectory dir;
    TempDirectory markers;
    WindowsFileSystem files;
    saveTopTen(files, dir.file(kTopTenFileName), TopTenList{});
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> delay_us(0, 20000);
    float top_score = 0;
    int kills_inside_a_save = 0;
    for (int run = 0; run < kKills; ++run) {
        const auto saving = markers.file("saving-" + std::to_string(run));
        WindowsChild saver({L"save", dir.path().wstring(), saving.wstring(),
                            std::to_wstring(static_cast<int>(top_score) + 1)});
        ASSERT_TRUE(saver.started()) << "run " << run << ": error " << saver.startError();
        ASSERT_TRUE(waitForFile(saving, 20s)) << "run " << run;
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        saver.kill();
        kills_inside_a_save += otherFilesIn(dir.path()) > 0;

        TopTenList loaded;
        loaded.fill(TopTenEntry{-1, "not read"});
        loadTopTen(files, dir.file(kTopTenFileName), loaded);
        ASSERT_EQ(dir.readFile(kTopTenFileName), topTenFileBytes(loaded)) << "after kill " << run;
        ASSERT_GT(loaded[0].score, top_score) << "after kill " << run;
        for (std::size_t place = 1; place < loaded.size() && loaded[place].name == "K"; ++place) {
            ASSERT_EQ(loaded[place].score, loaded[place - 1].score - 1) << "after kill " << run;
        }
        top_score = loaded[0].score;
    }
    std::cout << "[ figures  ] " << kKills << " kills, " << kills_inside_a_save
              << " of them inside a save, " << top_score << " saves completed\n";
    EXPECT_LE(otherFilesIn(dir.path()), 1);
}

// The lines of a log file, without their CR LF ends.
std::vector<std::string> logLines(const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", start);
        lines.push_back(bytes.substr(start, end - start));
        start = end == std::string::npos ? bytes.size() : end + 2;
    }
    return lines;
}

void reportFrom(const TempDirectory& dir, int count) {
    WindowsChild reporter({L"report", dir.path().wstring(), std::to_wstring(count)}, false);
    ASSERT_TRUE(reporter.started()) << "error " << reporter.startError();
    ASSERT_EQ(reporter.waitFor(60s), 0u);
}

// Started from the desktop, a GUI program has no stderr: its reports wait in the folder, each
// with its date and time, and only the newest hundred are kept, also of a long old log.
TEST(WindowsProblemReport, WithoutStderrTheLinesGoDatedToABoundedLogInTheWorkingDirectory) {
    TempDirectory dir;
    std::string old_log;
    for (int line = 0; line < 10000; ++line) {
        old_log += "old " + std::to_string(line) + "\r\n";
    }
    dir.writeFile("sormilot.log", old_log);
    ASSERT_NO_FATAL_FAILURE(reportFrom(dir, 2));
    std::vector<std::string> lines = logLines(dir.readFile("sormilot.log"));
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines[0], "old 9902");
    EXPECT_EQ(lines[97], "old 9999");

    ASSERT_NO_FATAL_FAILURE(reportFrom(dir, 99));
    lines = logLines(dir.readFile("sormilot.log"));
    ASSERT_EQ(lines.size(), 100u);
    const std::regex dated(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d sormilot: problem (\d+))");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[0], match, dated)) << lines[0];
    EXPECT_EQ(match[1], "1") << "the first run's last line comes first";
    for (int line = 1; line < 100; ++line) {
        ASSERT_TRUE(std::regex_match(lines[line], match, dated)) << lines[line];
        EXPECT_EQ(match[1], std::to_string(line - 1));
    }
}

}  // namespace
}  // namespace sormilot
