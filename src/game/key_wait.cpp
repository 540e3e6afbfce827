#include "game/key_wait.h"

namespace sormilot {

void waitForAnyKey(Keyboard& keyboard) {
    while (keyboard.poll().empty()) {
    }
}

}  // namespace sormilot
