#pragma once

// Work done as an ordinary user, in a forked child: the tests of what one player may do to
// another's files. Only root can become another user; such a test is skipped elsewhere.

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <optional>
#include <vector>

namespace sormilot::support {

// A group that both players are in beside their own, as the pupils of a class are.
inline constexpr gid_t kClassGroup = 4242;

struct User {
    uid_t uid;
    gid_t gid;
};

// nobody, the first player.
inline User firstPlayer() {
    return User{65534, 65534};
}

// The second player: a user id that no account has, with a group of its own that no group has.
inline std::optional<User> secondPlayer() {
    for (uid_t id = 65533; id > 60000; --id) {
        if (::getpwuid(id) == nullptr && ::getgrgid(id) == nullptr) {
            return User{id, id};
        }
    }
    return std::nullopt;
}

// Starts `work` as `user`, with the class group beside the user's own, in a child that the
// alarm ends after `limit_s`. It exits with the work's value, 100 where it could not become the
// user.
inline pid_t startAs(const User& user, const std::function<int()>& work, unsigned limit_s = 20) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::alarm(limit_s);
        const std::vector<gid_t> groups = {user.gid, kClassGroup};
        if (::setgroups(groups.size(), groups.data()) != 0 ||
            ::setresgid(user.gid, user.gid, user.gid) != 0 ||
            ::setresuid(user.uid, user.uid, user.uid) != 0) {
            ::_exit(100);
        }
        int status = 1;
        try {
            status = work();
        } catch (...) {
            status = 101;
        }
        ::_exit(status);
    }
    return child;
}

// The exit status of the child, or -1 where it did not end by itself.
inline int waitForChild(pid_t child) {
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

inline int runAs(const User& user, const std::function<int()>& work, unsigned limit_s = 20) {
    return waitForChild(startAs(user, work, limit_s));
}

}  // namespace sormilot::support
