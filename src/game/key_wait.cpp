/*
 * Turns polling into waiting by treating an empty KeyText as no key yet.
 */
#include "game/key_wait.h"

namespace sormilot {

KeyText waitForKey(Keyboard& keyboard) {
    KeyText key;
    while ((key = keyboard.poll()).empty()) {
    }
    return key;
}

}  // namespace sormilot
