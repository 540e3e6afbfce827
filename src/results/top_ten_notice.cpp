/*
 * Tells the player in one Finnish line when the top-ten update did not go as it should. noticeFor
 * picks the text for the outcome and tellTopTenOutcome draws it.
 */
#include "results/top_ten_notice.h"

#include <string_view>

#include "screen/palette.h"
#include "text/cp437.h"

namespace sormilot {

namespace {

// Empty where there is nothing to tell.
std::string_view noticeFor(TopTenOutcome outcome) {
    // With no default case, a compiler that warns of unhandled enum values can point out a new
    // outcome.
    switch (outcome) {
        case TopTenOutcome::Unreadable:
            return "Tiedostoa sormilot.top ei voitu lukea, joten listaa ei tallennettu."_cp437;
        case TopTenOutcome::NotKept:
            return "Listaa ei voitu tallentaa tiedostoon sormilot.top."_cp437;
        case TopTenOutcome::ReadInPart:
            return "Tiedostosta sormilot.top luettiin vain osa; vanha sisältö on varmuuskopiossa."_cp437;
        case TopTenOutcome::KeptUnlocked:
            return "Listaa ei voitu lukita: yhtä aikaa tallennettu tulos voi puuttua."_cp437;
        case TopTenOutcome::Kept:
            break;
    }
    return {};
}

}  // namespace

void tellTopTenOutcome(Screen& screen, TopTenOutcome outcome) {
    const std::string_view notice = noticeFor(outcome);
    // Leaves before setColour, so the screen's current colour stays too.
    if (notice.empty()) {
        return;
    }
    screen.setColour(colours::kLightCyan);
    screen.printAt(kNoticeRow, kNoticeCol, notice);
}

}  // namespace sormilot
