// Renders the README's pictures of each screen from scripted games on the headless backend,
// each pixel doubled, as PNG files: every screen in Finnish, every screen in English on the US
// layout, and the test on the French layout; or, with --check, renders them again and tells
// which of the files no longer match the program.
// Usage: screenshots OUTPUT_DIR | screenshots --check DIR

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "backends/headless/headless_backend.h"
#include "flow/game_flow.h"
#include "game/game_state.h"
#include "png_file.h"
#include "results/top_ten_store.h"
#include "typing/keyboard_picture.h"

namespace {

using namespace sormilot;

constexpr int kScale = 2;
// Every clock read moves time on a little, so the pause before the test comes to its end.
constexpr double kClockStep_s = 0.0005;
constexpr const char* kPlayer = "Matti";
// When the test is shown: part way, with a few errors made.
constexpr float kCorrectKeysShown = 37;
constexpr int kMenuPassesBeforeShot = 7;

// A list with room below its best places, so that the scripted result flashes in the middle.
TopTenList startingList() {
    const std::pair<float, const char*> entries[] = {
        {21904, "Kaisa"}, {17689, "Juhani"}, {15876, "Liisa"}, {12321, "Pekka"},
        {8836, "Aino"},   {4096, "Ville"},   {1024, "Eero"},
    };
    TopTenList list{};
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        list[i] = {entries[i].first, entries[i].second};
    }
    return list;
}

// One game to take pictures of: its language, the layout its player has (none known: the
// Finnish labels), and the names its pictures take.
struct Setting {
    Language language;
    // What the keys type from the places of Q, A and Z on, a row each.
    std::u32string_view top, home, bottom;
    std::string_view prefix;     // before each screen's name
    std::string_view test_name;  // the test's picture, named whole
    bool only_test = false;      // takes no picture but the test's
};

constexpr Setting kSettings[] = {
    {Language::Finnish, U"", U"", U"", "", "test", false},
    {Language::English, U"qwertyuiop[", U"asdfghjkl;'", U"zxcvbnm,.", "en-", "test-us", false},
    {Language::English, U"azertyuiop", U"qsdfghjklm\u00F9", U"wxcvbn,;:", "", "test-fr", true},
};

ScriptedLayout::Characters charactersOf(const Setting& setting) {
    ScriptedLayout::Characters characters;
    const std::pair<std::uint8_t, std::u32string_view> rows[] = {
        {16, setting.top}, {30, setting.home}, {44, setting.bottom}};
    for (const auto& [first, row] : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            characters[static_cast<std::uint8_t>(first + i)] = row[i];
        }
    }
    return characters;
}

// Plays one game, naming the screens as it meets them, and ends it from the menu.
class ScriptedGame {
  public:
    ScriptedGame(HeadlessBackend& headless, GameState& state, const Setting& setting)
        : headless_(headless), state_(state), setting_(setting) {}

    const std::map<std::string, std::string>& pictures() const { return pictures_; }

    // Called whenever the game polls the keyboard and no key is left in the script.
    bool act(ScriptedKeyboard& keyboard) {
        switch (step_) {
            case Step::Intro:
                take("intro");
                keyboard.typeText(" ");
                step_ = Step::NameTyping;
                break;
            case Step::NameTyping:
                keyboard.typeText(kPlayer);
                step_ = Step::NameTyped;
                break;
            case Step::NameTyped:
                take("name-entry");
                keyboard.type(keys::plain(keys::kEnter));
                step_ = Step::Instructions;
                break;
            case Step::Instructions:
                take("instructions");
                keyboard.typeText(" ");
                step_ = Step::Test;
                break;
            case Step::Test:
                answerTarget(keyboard);
                break;
            case Step::Menu:
                if (++menu_passes_ == kMenuPassesBeforeShot) {
                    take("results");
                    keyboard.type(keys::plain(keys::kEnter));  // line 1, the details
                    step_ = Step::Details;
                }
                break;
            case Step::Details:
                take("details");
                keyboard.typeText(" ");
                step_ = Step::Quit;
                break;
            case Step::Quit:
                keyboard.type(keys::plain(keys::kEsc));
                keyboard.type(keys::plain(keys::kEsc));
                step_ = Step::Done;
                break;
            case Step::Done:
                return false;
        }
        return true;
    }

  private:
    enum class Step { Intro, NameTyping, NameTyped, Instructions, Test, Menu, Details, Quit, Done };

    void take(const std::string& name) {
        if (!setting_.only_test) {
            takeWhole(std::string(setting_.prefix) + name);
        }
    }
    void takeWhole(const std::string& name) {
        pictures_[name] = png::indexedPicture(headless_.screen().framebuffer(), kScale);
    }

    void answerTarget(ScriptedKeyboard& keyboard) {
        if (state_.CorrectCount == 100) {  // the end message waits for Enter
            keyboard.type(keys::plain(keys::kEnter));
            step_ = Step::Menu;
            return;
        }
        const int correct = static_cast<int>(state_.CorrectCount);
        if (state_.CorrectCount == kCorrectKeysShown && !test_taken_) {
            takeWhole(std::string(setting_.test_name));
            test_taken_ = true;
        }
        // Reaction times that vary as a person's do, and now and then a wrong key first.
        const double now_s = headless_.clock().time();
        const double delay_s = 0.28 + 0.011 * (correct * 7 % 13);
        if (correct % 17 == 5) {
            keyboard.typeText("G");
        }
        const HomeKey& key = homeKey(state_.CurrentTarget);
        keyboard.type(PlacedKey{KeyText(1, KeyLabels().at(key.place)), key.place}, now_s + delay_s);
    }

    HeadlessBackend& headless_;
    GameState& state_;
    const Setting& setting_;
    bool test_taken_ = false;
    Step step_ = Step::Intro;
    int menu_passes_ = 0;
    std::map<std::string, std::string> pictures_;
};

std::map<std::string, std::string> renderPictures(const Setting& setting) {
    // The game keeps its top-ten file in a folder of its own, seeded with a list.
    std::string name = (std::filesystem::temp_directory_path() / "sormilot-screenshots-XXXXXX");
    if (mkdtemp(name.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary directory");
    }
    const std::filesystem::path directory = name;
    HeadlessBackend headless(directory, 36000.0, kClockStep_s);
    saveTopTen(headless.platform().files, directory / "sormilot.top", startingList());
    if (!setting.home.empty()) {
        headless.layout().set(charactersOf(setting));
    }
    GameState state;
    state.ScreenLanguage = setting.language;
    ScriptedGame game(headless, state, setting);
    headless.keyboard().setPlayer([&](ScriptedKeyboard& keyboard) { return game.act(keyboard); });
    Platform platform = headless.platform();
    RunGame(platform, state);
    std::filesystem::remove_all(directory);
    return game.pictures();
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: screenshots OUTPUT_DIR | screenshots --check DIR\n");
        return 2;
    }
    try {
        const std::filesystem::path directory = argv[argc - 1];
        std::map<std::string, std::string> pictures;
        for (const Setting& setting : kSettings) {
            pictures.merge(renderPictures(setting));
        }
        int differing = 0;
        for (const auto& [name, bytes] : pictures) {
            const auto path = directory / (name + ".png");
            if (!check) {
                png::writeFile(path, bytes);
            } else if (readFile(path) != bytes) {
                std::fprintf(stderr, "%s no longer shows the program's %s screen\n", path.c_str(),
                             name.c_str());
                ++differing;
            }
        }
        if (differing > 0) {
            std::fprintf(stderr, "run `make screenshots` and commit the new pictures\n");
            return 1;
        }
        if (pictures.size() != 13) {
            std::fprintf(stderr, "screenshots: the scripted games met %zu of their 13 screens\n",
                         pictures.size());
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "screenshots: %s\n", error.what());
        return 1;
    }
    return 0;
}
