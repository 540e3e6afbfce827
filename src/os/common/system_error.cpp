/*
 * Turns a failed call of the system into a FileError, whose reason follows from the kind and whose
 * message ends in the system's words.
 */
#include "os/common/system_error.h"

#include "text/file_error.h"

namespace sormilot {

SystemError notRegular() {
    // The words stay empty, as throwFileError has its own for this kind.
    return SystemError{SystemError::Kind::NotRegular, {}};
}

void throwFileError(const char* action, const std::string& name, const SystemError& error) {
    using Reason = FileError::Reason;
    switch (error.kind) {
        case SystemError::Kind::NotRegular:
            throw FileError(Reason::NotRegular, name + " is not a regular file");
        case SystemError::Kind::Missing:
            throw FileError(Reason::NotFound,
                            std::string("cannot ") + action + " " + name + ": " + error.words);
        // Refused and Exists come here too: only the words still tell them apart.
        default:
            throw FileError(Reason::Io,
                            std::string("cannot ") + action + " " + name + ": " + error.words);
    }
}

}  // namespace sormilot
