#include "results/top_ten_notice.h"

#include "screen/palette.h"

namespace sormilot {

namespace {

// Nothing where there is nothing to tell.
const PlacedText* noticeFor(const Texts& texts, TopTenOutcome outcome) {
    switch (outcome) {
        case TopTenOutcome::Unreadable:
            return &texts.notice_unreadable;
        case TopTenOutcome::NotKept:
            return &texts.notice_not_kept;
        case TopTenOutcome::ReadInPart:
            return &texts.notice_read_in_part;
        case TopTenOutcome::KeptUnlocked:
            return &texts.notice_kept_unlocked;
        case TopTenOutcome::Kept:
            break;
    }
    return nullptr;
}

}  // namespace

void tellTopTenOutcome(Screen& screen, const Texts& texts, TopTenOutcome outcome) {
    const PlacedText* notice = noticeFor(texts, outcome);
    if (notice == nullptr) {
        return;
    }
    screen.setColour(colours::kLightCyan);
    screen.printAt(notice->row, notice->col, notice->text);
}

}  // namespace sormilot
