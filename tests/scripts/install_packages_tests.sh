#!/usr/bin/env bash
# The deb-src step of scripts/install-packages.sh against apt folders of each layout a machine
# may have. apt, dpkg and sudo are stood in for, so that nothing on this machine changes.
# Usage: install_packages_tests.sh SOURCE_DIR
set -euo pipefail

script=$1/scripts/install-packages.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

stubs=$work/stubs
mkdir "$stubs"
# Every package is installed, and no source package is known yet.
printf '#!/bin/sh\nprintf installed\n' >"$stubs/dpkg-query"
printf '#!/bin/sh\nexit 0\n' >"$stubs/apt-cache"
printf '#!/bin/sh\necho "apt-get $*" >>"%s/apt-get.log"\n' "$work" >"$stubs/apt-get"
printf '#!/bin/sh\nexec "$@"\n' >"$stubs/sudo"
chmod +x "$stubs"/*

failed=0
fail() {
    echo "FAILED: $case_name: $*"
    failed=1
}

# Starts a case with an empty apt folder.
new_case() {
    case_name=$1
    apt=$work/$case_name/etc/apt
    mkdir -p "$apt/sources.list.d" "$work/$case_name/tmp"
    rm -f "$work/apt-get.log"
}

run_step() {
    if ! SORMILOT_APT_DIR=$apt TMPDIR=$work/$case_name/tmp PATH=$stubs:$PATH \
        "$script" windows >"$work/$case_name/output" 2>&1; then
        fail "the script failed: $(cat "$work/$case_name/output")"
    fi
    grep -qx 'apt-get update' "$work/apt-get.log" 2>/dev/null || fail "apt-get update did not run"
    local left
    left=$(cd "$apt" && find . -name '*~'; find "$work/$case_name/tmp" -mindepth 1)
    [[ -z "$left" ]] || fail "left behind: $left"
}

# expect_source NAME: sormilot's source file NAME holds exactly standard input.
expect_source() {
    local file=$apt/sources.list.d/$1
    cat >"$work/wanted"
    if [[ ! -f "$file" ]]; then
        fail "$1 is missing"
    elif ! diff -u "$work/wanted" "$file" >"$work/diff"; then
        fail "$1 differs (- wanted, + written): $(cat "$work/diff")"
    fi
}

expect_no_source() {
    [[ ! -e "$apt/sources.list.d/$1" ]] || fail "$1 was written: $(cat "$apt/sources.list.d/$1")"
}

deb822_fixture() {
    cat >"$apt/sources.list.d/mirror.sources" <<'SOURCES'
# The site's own copy of the archive
Types: deb
URIs: http://archive.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGPL0BUBEADmW5NlOKs
 -----END PGP PUBLIC KEY BLOCK-----

Types: deb deb-src
URIs: http://archive.example/both
Suites: bookworm
Components: main

Enabled: no
Types: deb
URIs: http://archive.example/off
Suites: bookworm
Components: main

types: deb
uris: http://archive.example/security
suites: bookworm-security
components: main
SOURCES
}

deb822_wanted() {
    cat <<'SOURCES'
# The site's own copy of the archive
Types: deb-src
URIs: http://archive.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGPL0BUBEADmW5NlOKs
 -----END PGP PUBLIC KEY BLOCK-----

Types: deb-src
uris: http://archive.example/security
suites: bookworm-security
components: main

SOURCES
}

one_line_fixture() {
    cat >"$apt/sources.list" <<'LIST'
# deb http://archive.example/old bookworm main
deb http://archive.example/debian bookworm main contrib
deb-src http://archive.example/debian bookworm main contrib
LIST
    cat >"$apt/sources.list.d/extra.list" <<'LIST'
  deb [signed-by=/usr/share/keyrings/extra.gpg arch=amd64] http://archive.example/extra bookworm main
LIST
}

one_line_wanted() {
    cat <<'LIST'
deb-src http://archive.example/debian bookworm main contrib
deb-src [signed-by=/usr/share/keyrings/extra.gpg arch=amd64] http://archive.example/extra bookworm main
LIST
}

new_case deb822-of-another-name
deb822_fixture
run_step
deb822_wanted | expect_source sormilot-deb-src.sources
expect_no_source sormilot-deb-src.list

new_case one-line-files
one_line_fixture
run_step
one_line_wanted | expect_source sormilot-deb-src.list
expect_no_source sormilot-deb-src.sources

# What an interrupted run left: an empty list and a half-written temporary. Run twice, the
# files of the first run are not read again as sources.
new_case rerun-after-an-interrupted-run
deb822_fixture
one_line_fixture
: >"$apt/sources.list.d/sormilot-deb-src.list"
echo 'Types: deb-src' >"$apt/sources.list.d/sormilot-deb-src.sources.tmp~"
for _ in 1 2; do
    run_step
    deb822_wanted | expect_source sormilot-deb-src.sources
    one_line_wanted | expect_source sormilot-deb-src.list
done

# Only files apt ignores: nothing to add, and an old file of ours goes.
new_case no-binary-archive
deb822_fixture
mv "$apt/sources.list.d/mirror.sources" "$apt/sources.list.d/mirror.sources.disabled"
one_line_wanted >"$apt/sources.list.d/sormilot-deb-src.list"
run_step
expect_no_source sormilot-deb-src.sources
expect_no_source sormilot-deb-src.list
grep -q "No deb entries in $apt" "$work/$case_name/output" || fail "no word of the missing entries"

if ((failed)); then
    exit 1
fi
echo "install-packages: the deb-src step passed for every layout"
