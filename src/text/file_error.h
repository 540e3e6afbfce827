#pragma once

#include <stdexcept>
#include <string>

namespace sormilot {

// A failing file service never returns normally; it throws this.
class FileError : public std::runtime_error {
  public:
    enum class Reason {
        NotFound,    // the file does not exist
        NotRegular,  // a FIFO, device, socket or directory stands under the name
        EndOfFile,   // the file ended where a field was needed
        Overflow,    // a number beyond the float range
        TooLarge,    // more bytes than any list file holds
        Io,          // refused access, a full disk and the like
        Changed,     // another file stands under the name than the one that was read
    };

    FileError(Reason reason, const std::string& what) : std::runtime_error(what), reason_(reason) {}
    Reason reason() const { return reason_; }

  private:
    Reason reason_;
};

}  // namespace sormilot
