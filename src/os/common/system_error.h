#pragma once

#include <optional>
#include <string>

namespace sormilot {

// A call of the system that failed: why, in the terms the replace policy decides by, and in
// the system's own words for the message.
struct SystemError {
    enum class Kind {
        Refused,     // not allowed there (permissions, a read-only disk); the file itself may be
        Missing,     // nothing is there
        Exists,      // a new name is taken
        NotRegular,  // a directory, a device, a FIFO: nothing to write a list into
        Other,
    };
    Kind kind = Kind::Other;
    std::string words;
};

// What a call returns: nothing when it worked.
using Failure = std::optional<SystemError>;

// What stands under the name is no file to read or write.
SystemError notRegular();

// Throws FileError "cannot <action> <name>: <words>": NotFound where nothing was there,
// NotRegular (saying so) for what is no file, Io otherwise.
[[noreturn]] void throwFileError(const char* action, const std::string& name,
                                 const SystemError& error);

}  // namespace sormilot
