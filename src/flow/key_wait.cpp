/*
 * Polls the keyboard until it yields a key, which is dropped.
 */
#include "flow/key_wait.h"

namespace sormilot {

void waitForAnyKey(Keyboard& keyboard) {
    while (keyboard.poll().empty()) {
    }
}

}  // namespace sormilot
