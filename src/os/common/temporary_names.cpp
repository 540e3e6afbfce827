/*
 * Builds the names of temporaries and of lock files moved aside, and knows such names again. Both
 * have one shape: a prefix, the process number, a dash and a last part. restAfterProcess checks
 * all but the last part, which its caller then checks as a decimal number or as 16 hex digits.
 * Only names are handled here, the disk is not touched. A change to how a name is built needs the
 * same change in its check, or a sweep no longer knows the files.
 */
#include "os/common/temporary_names.h"

#include <algorithm>
#include <cstdio>
#include <optional>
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
    // all_of holds for an empty range, so "a.tmp--1", with no process number, would pass without
    // the first test.
    return !part.empty() && std::all_of(part.begin(), part.end(),
                                        [](auto unit) { return unit >= '0' && unit <= '9'; });
}

std::filesystem::path asidePrefix(const std::filesystem::path& lock_file) {
    std::filesystem::path prefix = lock_file.filename();
    prefix += ".gone";
    return prefix;
}

bool isHexNumber(NameView part, std::size_t digits) {
    // Lower case only, as "%016llx" writes them.
    return part.size() == digits && std::all_of(part.begin(), part.end(), [](auto unit) {
               return (unit >= '0' && unit <= '9') || (unit >= 'a' && unit <= 'f');
           });
}

// What follows "<prefix><process>-" in `name`, the process a number; nothing where the name is
// not made so.
std::optional<NameView> restAfterProcess(NameView name, NameView prefix) {
    if (!name.starts_with(prefix)) {
        return std::nullopt;
    }
    name.remove_prefix(prefix.size());
    const std::size_t dash = name.find('-');
    if (dash == NameView::npos || !isNumber(name.substr(0, dash))) {
        return std::nullopt;
    }
    // With the prefix "a.tmp-", "a.tmp-12-3" leaves "12-3": the dash is at 2, "12" is the process
    // and "3" is returned.
    return name.substr(dash + 1);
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
    const std::filesystem::path name = candidate.filename();
    // The result points into `name`, which therefore has to be a local that outlives it.
    const std::optional<NameView> attempt =
        restAfterProcess(name.native(), temporaryPrefix(file).native());
    return attempt && isNumber(*attempt);
}

std::filesystem::path asideName(const std::filesystem::path& lock_file, unsigned long process,
                                std::uint64_t chance) {
    char digits[17];
    // Padded with zeros, so that 255 gives "00000000000000ff" and passes the check for exactly 16
    // digits.
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(chance));
    std::filesystem::path name = asidePrefix(lock_file);
    name += std::to_string(process) + "-" + digits;
    return directoryOf(lock_file) / name;
}

bool isAsideOf(const std::filesystem::path& candidate, const std::filesystem::path& lock_file) {
    const std::filesystem::path name = candidate.filename();
    const std::optional<NameView> chance =
        restAfterProcess(name.native(), asidePrefix(lock_file).native());
    return chance && isHexNumber(*chance, 16);
}

}  // namespace sormilot
