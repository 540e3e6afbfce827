#pragma once

#include <array>
#include <string>

#include "game/texts.h"
#include "text/key_text.h"

namespace sormilot {

// One home-row key, 1-8: A S D F (left little to index finger), J K L Ö (right index to little).
using TargetKey = float;

// Correct keys counted and the sum of their reaction times in seconds.
struct KeyStats {
    float count = 0;
    float timeSum = 0;
};

struct TopTenEntry {
    float score = 0;
    std::string name;  // code page 437 bytes
};

// Exactly ten entries, best first; an empty entry is score 0 with an empty name.
using TopTenList = std::array<TopTenEntry, 10>;

// Every value that lives across screens. Every number is a float, counts and flags included.
struct GameState {
    // Flow and player.
    float MenuItem = 0;
    std::string PlayerName;
    float BackFromDetails = 0;
    KeyText LastKey;
    Language ScreenLanguage = Language::Finnish;  // the command line's choice; every screen's texts

    // Test run.
    float DrawCounter = 0;
    float PauseStartTime = 0;
    float TestStartTime = 0;
    TargetKey CurrentTarget = 0;
    TargetKey PreviousTarget = 0;
    float TargetShownTime = 0;
    float HitTime = 0;
    float TestEndTime = 0;
    KeyText UpperKey;
    float CorrectCount = 0;
    float ErrorCount = 0;
    std::array<KeyStats, 9> FingerStats{};  // indexed by TargetKey 1-8; [0] unused
    KeyStats LeftHandStats;
    KeyStats RightHandStats;
    float TotalTimeSum = 0;
    float SpeedPoints = 0;

    // Results and high scores.
    float FinalPoints = 0;
    TopTenList TopTen{};
    float NewEntryRank = 0;
    float FlashColour = 0;
};

}  // namespace sormilot
