/*
 * Runs the program inside a chain of handlers that turns whatever it throws into an exit status.
 */
#include "flow/exit_status.h"

#include <exception>

#include "platform/quit.h"

namespace sormilot {

int runToExitStatus(const std::function<int()>& program,
                    const std::function<void(const std::string&)>& report) {
    try {
        return program();
    } catch (const QuitRequested&) {
        // The handlers are tried in order, so the specific ones must stay above std::exception.
        return 0;
    } catch (const DisplayError& error) {
        report(error.what());
    } catch (const std::exception& error) {
        report(std::string("unexpected error: ") + error.what());
    } catch (...) {
        report("unexpected error of an unknown kind");
    }
    return 1;
}

}  // namespace sormilot
