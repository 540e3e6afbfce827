// Plays whole typing tests of the game on the X display in DISPLAY as a player would, from
// outside: it watches the screen for each ringed key, strikes it through XTest a known delay
// after the ring appeared, and reads back the mean reaction time that the results screen
// reports. The difference is what the program adds to every reaction time, measured the same
// way for the desktop window and for the page in a browser.
//
// Usage: reaction_probe TESTS   (from the intro screen of a freshly started game)
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "screen/font.h"
#include "x_screen.h"

namespace {

using namespace std::chrono_literals;
using sormilot::bench::Rect;
using sormilot::bench::ScreenGrab;
using sormilot::bench::XConnection;
using SteadyClock = std::chrono::steady_clock;

constexpr int kKeysPerTest = 100;
// The player's delay after the ring appears, drawn evenly from this range.
constexpr int kShortestDelay_ms = 150;
constexpr int kLongestDelay_ms = 300;
// How long any one thing the game is asked to show may take.
constexpr auto kPatience = 20s;

// The game's picture on the screen: where its pixel (0, 0) lies and how many screen pixels
// one of its pixels covers.
struct Picture {
    double x0 = 0;
    double y0 = 0;
    double scale = 1;

    int screenX(int x_px) const { return static_cast<int>(x0 + (x_px + 0.5) * scale); }
    int screenY(int y_px) const { return static_cast<int>(y0 + (y_px + 0.5) * scale); }
    // The screen's rectangle that shows the picture's rows `top_px` to `bottom_px`.
    Rect rows(int top_px, int bottom_px) const {
        const int top = static_cast<int>(y0 + top_px * scale);
        return Rect{static_cast<int>(x0), top, static_cast<int>(640 * scale) + 1,
                    static_cast<int>(y0 + (bottom_px + 1) * scale) - top + 1};
    }
};

constexpr int kGridColour = 12;
constexpr int kRingColour = 14;
constexpr int kBarColour = 10;
// The keyboard picture's first two horizontal lines, at y 56 and 88, begin at x 97; the first
// is 353 pixels long.
constexpr int kFirstLineY_px = 56;
constexpr int kSecondLineY_px = 88;
constexpr int kLineLeft_px = 97;
constexpr int kFirstLineLength_px = 353;

// Finds the test screen's picture from its grid lines, anywhere on the screen and at any
// scale from about 1 up.
std::optional<Picture> findPicture(const XConnection& x) {
    ScreenGrab grab(x, x.screen());
    grab.refresh();
    const Rect area = grab.rect();
    std::vector<std::pair<int, int>> line_tops;  // y and left end of each long run's first row
    bool in_line = false;
    for (int y = 0; y < area.height && line_tops.size() < 2; ++y) {
        int longest = 0;
        int longest_left = 0;
        for (int x_px = 0, run = 0; x_px < area.width; ++x_px) {
            run = grab.paletteAt(x_px, y) == kGridColour ? run + 1 : 0;
            if (run > longest) {
                longest = run;
                longest_left = x_px - run + 1;
            }
        }
        const bool long_run = longest >= kFirstLineLength_px * 17 / 20;
        if (long_run && !in_line) {
            line_tops.emplace_back(y, longest_left);
        }
        in_line = long_run;
    }
    if (line_tops.size() < 2) {
        return std::nullopt;
    }
    Picture picture;
    picture.scale = static_cast<double>(line_tops[1].first - line_tops[0].first) /
                    (kSecondLineY_px - kFirstLineY_px);
    picture.x0 = area.x + line_tops[0].second - kLineLeft_px * picture.scale;
    picture.y0 = area.y + line_tops[0].first - kFirstLineY_px * picture.scale;
    return picture;
}

// The ring of a home key, and the progress bar, as the probe polls them: two thin strips.
class RingWatch {
  public:
    RingWatch(const XConnection& x, const Picture& picture)
        : picture_(picture),
          keys_(x, picture.rows(kRingTop_px, kRingMiddle_px)),
          bar_(x, picture.rows(kBarRow_px, kBarRow_px)) {}

    // The one ringed home key (0-7) once the bar shows `correct` keys; none before.
    std::optional<int> ringedKey(int correct) {
        bar_.refresh();
        const int bar_right_px = 51 + 3 * correct;
        if (at(bar_, bar_right_px, kBarRow_px) != kBarColour ||
            at(bar_, bar_right_px + 1, kBarRow_px) == kBarColour) {
            return std::nullopt;
        }
        keys_.refresh();
        std::optional<int> found;
        for (int key = 0; key < 8; ++key) {
            if (ringed(kPlaceOfHomeKey[key])) {
                if (found) {
                    return std::nullopt;
                }
                found = key;
            }
        }
        return found;
    }

  private:
    static constexpr int kRingTop_px = 90;
    static constexpr int kRingMiddle_px = 104;
    static constexpr int kBarRow_px = 410;
    static constexpr int kPlaceOfHomeKey[8] = {1, 2, 3, 4, 7, 8, 9, 10};

    int at(const ScreenGrab& grab, int x_px, int y_px) const {
        return grab.paletteAt(picture_.screenX(x_px) - grab.rect().x,
                              picture_.screenY(y_px) - grab.rect().y);
    }

    bool ringed(int place) const {
        const int left_px = 32 * place + 75;
        return at(keys_, left_px + 2, kRingMiddle_px) == kRingColour &&
               at(keys_, left_px + 30, kRingMiddle_px) == kRingColour &&
               at(keys_, left_px + 16, kRingTop_px) == kRingColour;
    }

    Picture picture_;
    ScreenGrab keys_;
    ScreenGrab bar_;
};

// Reads text cells of the picture back as code page 437 codes, by the font's glyphs.
class TextReader {
  public:
    TextReader(const XConnection& x, const Picture& picture)
        : picture_(picture), grab_(x, picture.rows(0, 479)) {}

    // The text of row `row`, columns `col` on, `length` cells; a cell that matches no glyph
    // reads as '?'.
    std::string text(int row, int col, int length) {
        grab_.refresh();
        std::string text;
        for (int c = col; c < col + length; ++c) {
            text += cell(row, c);
        }
        return text;
    }

  private:
    char cell(int row, int col) const {
        sormilot::Glyph seen{};
        for (int y = 0; y < sormilot::kGlyphHeight_px; ++y) {
            for (int x_px = 0; x_px < sormilot::kGlyphWidth_px; ++x_px) {
                const int px = (col - 1) * sormilot::kGlyphWidth_px + x_px;
                const int py = (row - 1) * sormilot::kGlyphHeight_px + y;
                if (grab_.paletteAt(picture_.screenX(px) - grab_.rect().x,
                                    picture_.screenY(py) - grab_.rect().y) != 0) {
                    seen[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x_px);
                }
            }
        }
        if (seen == sormilot::Glyph{}) {
            return ' ';
        }
        const auto& glyphs = sormilot::cp437Glyphs();
        const auto match = std::find(glyphs.begin(), glyphs.end(), seen);
        return match == glyphs.end() ? '?' : static_cast<char>(match - glyphs.begin());
    }

    Picture picture_;
    ScreenGrab grab_;
};

double msBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void strike(const XConnection& x, const char* name) {
    const unsigned code = x.keyCodeOf(name);
    x.press(code, true);
    x.press(code, false);
}

// Waits until the screen has stood still for `quiet`.
void settle(const XConnection& x, std::chrono::milliseconds quiet) {
    ScreenGrab grab(x, x.screen());
    std::vector<char> previous = grab.take();
    const auto start = SteadyClock::now();
    auto last_change = start;
    while (SteadyClock::now() - last_change < quiet) {
        if (SteadyClock::now() - start > kPatience) {
            throw std::runtime_error("the screen did not settle");
        }
        std::this_thread::sleep_for(5ms);
        const std::vector<char>& now = grab.take();
        if (now != previous) {
            previous = now;
            last_change = SteadyClock::now();
        }
    }
}

template <typename Found>
auto waitFor(const char* what, Found found) {
    const auto start = SteadyClock::now();
    while (true) {
        if (auto result = found()) {
            return *result;
        }
        if (SteadyClock::now() - start > kPatience) {
            throw std::runtime_error(std::string("the game never showed ") + what);
        }
        std::this_thread::sleep_for(2ms);
    }
}

// From the end of the instructions: the name, Enter, any key.
void startTest(const XConnection& x) {
    strike(x, "Return");
    settle(x, 300ms);
    strike(x, "space");
}

struct TestFigures {
    double true_mean_ms = 0;
    double reported_mean_ms = 0;
};

// The keys of one test, each struck its delay after its ring was first seen.
double strikeRingedKeys(const XConnection& x, RingWatch& watch, std::mt19937& random) {
    const char* const names[8] = {"a", "s", "d", "f", "j", "k", "l", "odiaeresis"};
    std::uniform_int_distribution<int> delay_us(kShortestDelay_ms * 1000, kLongestDelay_ms * 1000);
    double delay_sum_ms = 0;
    for (int correct = 0; correct < kKeysPerTest; ++correct) {
        // As fast as the screen can be read: the ring's first sight is the delay's start.
        const auto start = SteadyClock::now();
        std::optional<int> key;
        while (!(key = watch.ringedKey(correct))) {
            if (SteadyClock::now() - start > kPatience) {
                throw std::runtime_error("no ringed key after " + std::to_string(correct));
            }
        }
        const auto seen_at = SteadyClock::now();
        const auto due = seen_at + std::chrono::microseconds(delay_us(random));
        std::this_thread::sleep_until(due - 2ms);
        while (SteadyClock::now() < due) {
        }
        const unsigned code = x.keyCodeOf(names[*key]);
        const auto sent_at = SteadyClock::now();
        x.press(code, true);
        x.press(code, false);
        delay_sum_ms += msBetween(seen_at, sent_at);
    }
    return delay_sum_ms / kKeysPerTest;
}

// " .287 sekuntia" and the like: the seconds as milliseconds.
double readMeanReaction(TextReader& reader) {
    const std::string shown =
        waitFor("the mean reaction time", [&]() -> std::optional<std::string> {
            std::string text = reader.text(8, 4, 40);
            if (text.find("sekuntia") == std::string::npos) {
                return std::nullopt;
            }
            return text;
        });
    const std::size_t from = shown.find_first_of("0123456789.", 20);
    if (from == std::string::npos) {
        throw std::runtime_error("no mean reaction time in \"" + shown + "\"");
    }
    return std::strtod(shown.c_str() + from, nullptr) * 1000;
}

TestFigures playTest(const XConnection& x, const Picture& picture, std::mt19937& random) {
    RingWatch watch(x, picture);
    TextReader reader(x, picture);
    TestFigures figures;
    figures.true_mean_ms = strikeRingedKeys(x, watch, random);
    waitFor("the end message", [&]() -> std::optional<bool> {
        return reader.text(20, 5, 14) == "Testi p\x84\x84ttyi!" ? std::optional<bool>(true)
                                                                : std::nullopt;
    });
    strike(x, "Return");
    figures.reported_mean_ms = readMeanReaction(reader);
    return figures;
}

int play(int tests) {
    XConnection x;
    std::mt19937 random(18);
    // The intro, the name and the instructions.
    settle(x, 1000ms);
    strike(x, "x");
    settle(x, 300ms);
    for (const char* letter : {"m", "i", "t", "t", "a", "r", "i"}) {
        strike(x, letter);
    }
    startTest(x);
    const Picture picture = waitFor("the keyboard picture", [&]() { return findPicture(x); });
    std::printf("picture at %.0f,%.0f, scale %.2f\n", picture.x0, picture.y0, picture.scale);
    double bias_sum_ms = 0;
    for (int test = 1; test <= tests; ++test) {
        if (test > 1) {
            // A new game from the menu; the name entry shows the name again.
            strike(x, "2");
            strike(x, "Return");
            settle(x, 300ms);
            startTest(x);
        }
        const TestFigures figures = playTest(x, picture, random);
        const double bias_ms = figures.reported_mean_ms - figures.true_mean_ms;
        bias_sum_ms += bias_ms;
        std::printf("test %d: true mean %.2f ms, reported %.0f ms, added %+.2f ms per key\n", test,
                    figures.true_mean_ms, figures.reported_mean_ms, bias_ms);
        std::fflush(stdout);
    }
    std::printf("added_ms_per_key %+.2f\n", bias_sum_ms / tests);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: reaction_probe TESTS\n");
        return 2;
    }
    try {
        return play(std::atoi(argv[1]));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "reaction_probe: %s\n", error.what());
        return 1;
    }
}
