#pragma once

// Makes the kernel refuse locks to this process from now on, as a file server without a lock
// manager does (ENOLCK): flock(), and with Refuse::Every the record locks of fcntl too. A
// seccomp filter, so that the calls the program makes are the real ones.

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <fcntl.h>
#include <cerrno>
#include <cstddef>

namespace sormilot::support {

enum class Refuse { Nothing, FolderLock, Every };

// False where the filter cannot be set (another architecture, a kernel without seccomp).
inline bool refuseLocks(Refuse refuse) {
    if (refuse == Refuse::Nothing) {
        return true;
    }
#if defined(__x86_64__)
    constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
#if defined(__x86_64__) || defined(__aarch64__)
    constexpr unsigned kRefused = SECCOMP_RET_ERRNO | ENOLCK;
    // The command of fcntl() is its second argument, of which the low word is enough.
    constexpr unsigned kCommand = offsetof(struct seccomp_data, args) + sizeof(__u64);
    // A command that no call has, where the record locks stay.
    const unsigned command = refuse == Refuse::Every ? F_OFD_SETLK : 0xffffffffU;
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_flock, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, kRefused),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fcntl, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kCommand),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, command, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, kRefused),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
#endif
}

}  // namespace sormilot::support
