/*
 * Checks how changed pixels become rectangles and when those rectangles reach the display. The
 * first tests compare two framebuffers directly. The presenter tests draw into a Screen, call
 * presentChanges with Now or Paced, and read back from a recording display which regions each
 * present carried. Periods of zero or a whole hour make a paced frame either due at once or
 * certain to wait, so the results do not hang on the speed of the machine.
 */
#include "backends/common/frame_presenter.h"

#include <gtest/gtest.h>

#include "screen/screen.h"
#include "support/recording_display.h"

namespace sormilot {
namespace {

using Regions = std::vector<PictureRegion>;

TEST(ChangedRegions, HoldEveryChangedPixel) {
    Framebuffer shown;
    Framebuffer current;
    EXPECT_EQ(changedRegions(shown.data(), current.data()), Regions{});

    current.set(0, 0, 1);
    // A region is left, top, right, bottom with both ends included, so a single pixel has equal
    // corners.
    EXPECT_EQ(changedRegions(shown.data(), current.data()), (Regions{{0, 0, 0, 0}}));

    current.set(639, 479, 2);
    EXPECT_EQ(changedRegions(shown.data(), current.data()),
              (Regions{{0, 0, 0, 0}, {639, 479, 639, 479}}));
}

TEST(ChangedRegions, JoinRowsWithLessThanAGlyphBetween) {
    Framebuffer shown;
    Framebuffer current;
    current.set(17, 100, 14);
    current.set(420, 116, 14);  // 15 unchanged rows between: one region
    current.set(5, 133, 14);    // 16 unchanged rows between: a region of its own
    current.set(9, 140, 14);
    // A joined region spans the outermost changed columns of its rows: 17 comes from row 100 and
    // 420 from row 116.
    EXPECT_EQ(changedRegions(shown.data(), current.data()),
              (Regions{{17, 100, 420, 116}, {5, 133, 9, 140}}));
}

using support::RecordingDisplay;

TEST(FramePresenter, ShowsOnlyWhatChangedAndOnlyOnce) {
    Screen screen;
    // With a period of zero a paced present is due at once, so what is missing from the record was
    // left out for want of a change.
    RecordingDisplay display(0.0);
    FramePresenter presenter(display, screen.framebuffer());
    screen.clear();
    presenter.presentChanges(PresentWhen::Now);
    EXPECT_TRUE(display.shown.empty()) << "a picture that nothing was drawn into";
    EXPECT_FALSE(presenter.pending());

    screen.fillBox(0, 0, 1, 1, 7);
    presenter.presentChanges(PresentWhen::Paced);
    ASSERT_EQ(display.shown.size(), 1u) << "the first drawing fills the window at once";

    // Nothing was drawn since the last present, so this call must add no entry to the record.
    presenter.presentChanges(PresentWhen::Now);
    screen.fillBox(10, 20, 30, 40, 14);
    EXPECT_TRUE(presenter.pending());
    presenter.presentChanges(PresentWhen::Paced);
    presenter.presentChanges(PresentWhen::Now);
    EXPECT_FALSE(presenter.pending());

    screen.fillBox(10, 20, 30, 40, 0);
    screen.fillBox(10, 20, 30, 40, 14);  // drawn back as it was shown
    // The comparison is with the picture last shown, not with a list of drawing calls, so the two
    // fills cancel out and nothing is sent.
    presenter.presentChanges(PresentWhen::Now);

    // Forces the whole picture out although no pixel differs. It is recorded as a default
    // PictureRegion, like the first present.
    presenter.repaintAll();
    presenter.presentChanges(PresentWhen::Paced);
    EXPECT_EQ(display.shown, (std::vector<Regions>{
                                 Regions{PictureRegion{}},
                                 Regions{{10, 20, 30, 40}},
                                 Regions{PictureRegion{}},
                             }));
}

TEST(FramePresenter, TellsTheDisplayWhichFramesNoClockReadWaitsOn) {
    Screen screen;
    RecordingDisplay display(0.0);
    FramePresenter presenter(display, screen.framebuffer());
    screen.fillBox(0, 0, 1, 1, 7);
    presenter.presentChanges(PresentWhen::Paced);
    screen.fillBox(10, 20, 30, 40, 14);
    presenter.presentChanges(PresentWhen::Paced);
    screen.fillBox(50, 60, 70, 80, 14);
    presenter.presentChanges(PresentWhen::Now);
    // The first picture is whole; a display may leave only a paced frame on its way.
    EXPECT_EQ(display.paced, (std::vector<bool>{false, true, false}));
}

TEST(FramePresenter, PacesFramesButNotTheOneBeforeAClockRead) {
    Screen screen;
    // An hour between paced frames cannot pass during the test; the 59 minutes checked below leave
    // a minute for a slow machine.
    RecordingDisplay display(3600.0);
    FramePresenter presenter(display, screen.framebuffer());
    screen.fillBox(0, 0, 0, 0, 1);
    presenter.presentChanges(PresentWhen::Now);
    screen.fillBox(0, 0, 0, 0, 9);
    presenter.presentChanges(PresentWhen::Paced);
    EXPECT_TRUE(presenter.pending()) << "a frame period has not passed";
    EXPECT_GT(presenter.untilPacedPresent(), std::chrono::minutes(59));
    presenter.presentChanges(PresentWhen::Now);
    EXPECT_FALSE(presenter.pending());
    // Both entries come from the Now calls; the paced call between them sent nothing and left its
    // change pending.
    EXPECT_EQ(display.shown.size(), 2u);

    // Changes far apart while a frame waits are all in it; a row drawn before it is not.
    screen.fillBox(5, 2, 6, 3, 12);
    // Still within the hour, so this box stays pending and goes out with the pixel drawn next, as
    // two regions of one present.
    presenter.presentChanges(PresentWhen::Paced);
    screen.fillBox(600, 470, 600, 470, 12);
    presenter.presentChanges(PresentWhen::Now);
    EXPECT_EQ(display.shown.back(), (Regions{{5, 2, 6, 3}, {600, 470, 600, 470}}));
    screen.fillBox(8, 200, 9, 200, 3);
    presenter.presentChanges(PresentWhen::Now);
    // The regions of the previous present are not sent again.
    EXPECT_EQ(display.shown.back(), (Regions{{8, 200, 9, 200}}));
}

TEST(FramePresenter, AnAnimationWaitsItsOwnPeriodUntilAKeyOrAClockRead) {
    using std::chrono::minutes;
    Screen screen;
    // The display period is zero and the animation period an hour, so the waiting seen below comes
    // from the second number.
    RecordingDisplay display(0.0, 3600.0);
    FramePresenter presenter(display, screen.framebuffer());
    screen.fillBox(0, 0, 0, 0, 9);
    presenter.presentChanges(PresentWhen::Paced);
    EXPECT_EQ(display.shown.size(), 1u) << "a frame after a quiet while goes at once";
    screen.fillBox(0, 0, 0, 0, 10);
    presenter.presentChanges(PresentWhen::Paced);
    EXPECT_EQ(display.shown.size(), 1u) << "the next frame of the animation waits";
    EXPECT_GT(presenter.untilPacedPresent(), minutes(59));

    // A key is handed out with nothing new to show; what it makes the game draw goes at once.
    presenter.presentChanges(PresentWhen::Now);
    EXPECT_EQ(display.shown.size(), 2u);
    presenter.presentChanges(PresentWhen::Now);
    screen.fillBox(0, 0, 0, 0, 11);
    // Zero means a paced frame may go now, though the last one was shown far less than an hour
    // ago.
    EXPECT_EQ(presenter.untilPacedPresent(), FramePresenter::Clock::duration::zero());
    presenter.presentChanges(PresentWhen::Paced);
    EXPECT_EQ(display.shown.size(), 3u);
}

}  // namespace
}  // namespace sormilot
