// The directory lock of the page: a Web Lock shared by every page of the site, since
// emscripten's flock() only pretends. Taking it also reads the directory again from
// IndexedDB, because each page holds its own copy of it in memory.
#include <string>

#include "platform/directory_lock.h"
#include "platform/text_file.h"
#include "platform/web/web_page.h"

namespace sormilot {

DirectoryLock::DirectoryLock(const std::filesystem::path& directory) {
    if (sormilot_lock_directory(directory.c_str()) != 0) {
        throw FileError(FileError::Reason::Io,
                        "cannot lock " + directory.string() + ": the browser refused");
    }
    fd_ = 0;  // held: there is no descriptor, only the page's lock
}

DirectoryLock::~DirectoryLock() {
    if (fd_ == 0) {
        sormilot_unlock_directory();
    }
}

}  // namespace sormilot
