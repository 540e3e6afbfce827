#include "os/common/temporary_names.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace sormilot {

namespace {

// Each system names its files in its own characters (UTF-16 on Windows).
using NameView = std::basic_string_view<std::filesystem::path::value_type>;

std::filesystem::path temporaryPrefix(const std::filesystem::path& file) {
    std::filesystem::path prefix = file.filename();
    prefix += ".tmp-";
    return prefix;
}

bool isNumber(NameView part) {
    return !part.empty() && std::all_of(part.begin(), part.end(),
                                        [](auto unit) { return unit >= '0' && unit <= '9'; });
}

std::filesystem::path asidePrefix(const std::filesystem::path& lock_file) {
    std::filesystem::path prefix = lock_file.filename();
    prefix += ".gone";
    return prefix;
}

bool isHexNumber(NameView part, std::size_t digits) {
    return part.size() == digits && std::all_of(part.begin(), part.end(), [](auto unit) {
               return (unit >= '0' && unit <= '9') || (unit >= 'a' && unit <= 'f');
           });
}

}  // namespace

std::filesystem::path directoryOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

std::filesystem::path temporaryName(const std::filesystem::path& file, unsigned long process,
                                    int attempt) {
    std::filesystem::path name = temporaryPrefix(file);
    name += std::to_string(process) + "-" + std::to_string(attempt);
    return directoryOf(file) / name;
}

bool isTemporaryOf(const std::filesystem::path& candidate, const std::filesystem::path& file) {
    const std::filesystem::path prefix = temporaryPrefix(file);
    const std::filesystem::path name_path = candidate.filename();
    NameView name = name_path.native();
    if (!name.starts_with(prefix.native())) {
        return false;
    }
    name.remove_prefix(prefix.native().size());
    const std::size_t dash = name.find('-');
    return dash != NameView::npos && isNumber(name.substr(0, dash)) &&
           isNumber(name.substr(dash + 1));
}

std::filesystem::path asideName(const std::filesystem::path& lock_file, unsigned long process,
                                std::uint64_t chance) {
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(chance));
    std::filesystem::path name = asidePrefix(lock_file);
    name += std::to_string(process) + "-" + digits;
    return directoryOf(lock_file) / name;
}

bool isAsideOf(const std::filesystem::path& candidate, const std::filesystem::path& lock_file) {
    const std::filesystem::path prefix = asidePrefix(lock_file);
    const std::filesystem::path name_path = candidate.filename();
    NameView name = name_path.native();
    if (!name.starts_with(prefix.native())) {
        return false;
    }
    name.remove_prefix(prefix.native().size());
    const std::size_t dash = name.find('-');
    return dash != NameView::npos && isNumber(name.substr(0, dash)) &&
           isHexNumber(name.substr(dash + 1), 16);
}

}  // namespace sormilot
