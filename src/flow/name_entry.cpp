#include "flow/name_entry.h"

#include <algorithm>
#include <string_view>

#include "game/key_wait.h"
#include "game/texts.h"
#include "screen/palette.h"

namespace sormilot {

namespace {

// Byte strings compare as unsigned codes, a text that begins a longer one being the smaller.
bool lessThan(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

bool isExcludedPunctuation(const KeyText& key) {
    return key == "," || key == "." || key == ":" || key == ";";
}

// The top-ten file would read such a name back as a quoted field that swallows the lines after it.
bool wouldLeadWithQuote(const std::string& name, const KeyText& key) {
    return key == "\"" && name.find_first_not_of(' ') == std::string::npos;
}

void drawNameLine(Screen& screen, const std::string& name) {
    screen.setColour(colours::kYellow);
    screen.moveTo(4, 5);
    screen.print(name, LineEnd::No);
    screen.setColour(colours::kLightRed);
    screen.print("_  ", LineEnd::Yes);
}

void appendIfRoom(std::string& name, const KeyText& key) {
    if (name.size() < kMaxNameLength) {
        name += key;
    }
}

// Applies one key other than Enter to the name.
void editName(std::string& name, const KeyText& key) {
    if (key == "\b") {
        if (!name.empty()) {
            name.pop_back();
        }
    } else if (lessThan(" ", key) && lessThan(key, "\xA6")) {
        if (!isExcludedPunctuation(key) && !wouldLeadWithQuote(name, key)) {
            appendIfRoom(name, key);
        }
    } else if (key == " ") {
        appendIfRoom(name, key);
    }
}

}  // namespace

void EnterPlayerName(Platform& platform, GameState& state) {
    Screen& screen = platform.screen;
    screen.clear();
    // No colour of its own: the prompt shows in whatever colour the step before left.
    const PlacedText& prompt = textsOf(state.ScreenLanguage).name_prompt;
    screen.printAt(prompt.row, prompt.col, prompt.text);
    while (true) {
        drawNameLine(screen, state.PlayerName);
        state.LastKey = waitForKey(platform.keyboard);
        if (state.LastKey == "\r") {
            return;
        }
        editName(state.PlayerName, state.LastKey);
    }
}

}  // namespace sormilot
