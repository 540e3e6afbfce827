# shellcheck shell=bash
# Sourced by the package checks: a missing tool skips the check (exit 77), and fails it where CI
# is set, so that a machine without the tool never passes it unseen.
fail() {
    echo "FAILED: $*"
    exit 1
}

need_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            [[ -z "${CI:-}" ]] || fail "$tool is not installed"
            echo "skipped: $tool is not installed"
            exit 77
        fi
    done
}

# The SHA-256 of each file, as one line each.
hashes() {
    (cd "$1" && sha256sum -- *)
}
