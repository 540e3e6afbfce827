#pragma once

#include "text/key_text.h"

namespace sormilot {

// The key buffer. Contract: a frame changed since it was last presented is on screen before a
// key is handed out, so that the game never acts on a key while the screen shows less than it
// has drawn. A poll that hands out no key presents at most once per display frame, so it may
// leave a change of the last frame period for a later poll; no reaction time spans that, as
// both of its ends are clock reads.
class Keyboard {
  public:
    virtual ~Keyboard() = default;

    // The oldest queued key with the place of the key that typed it, or an empty text when none
    // is waiting. Never waits for a key.
    virtual PlacedKey pollPlaced() = 0;
    // The same, for the screens that read only what a key typed.
    KeyText poll() { return pollPlaced().text; }
    // False while the keys go elsewhere: another window, tab or program has the keyboard, or
    // the window is minimised or hidden. Keys struck meanwhile never reach the game.
    virtual bool hasFocus() const { return true; }
};

}  // namespace sormilot
