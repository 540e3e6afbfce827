#!/usr/bin/env bash
# Packs the program with a throw-away code-signing certificate made here, and checks that the
# program in the zip and the installer carry a signature that verifies against it, and that with
# SOURCE_DATE_EPOCH two signed packs are the same bytes.
# Usage: check_signing.sh SORMILOT_EXE ICON VERSION
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

exe=$1
icon=$2
version=$3
repo=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../../../..")
need_tools openssl osslsigncode makensis zip unzip

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=sormilot test signer" \
    -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -passout pass:not-a-secret \
    -out "$work/cert.p12"

for run in 1 2; do
    SORMILOT_SIGNING_CERT=$work/cert.p12 SORMILOT_SIGNING_PASSWORD=not-a-secret \
        SOURCE_DATE_EPOCH=1700000000 "$repo/scripts/windows-package.sh" "$exe" "$icon" "$version" \
        "the sormilot developers" "$work/$run" >/dev/null || fail "the signed pack"
done
unzip -q "$work/1/sormilot-$version-windows.zip" -d "$work/unpacked"
for signed in "$work/unpacked/sormilot/sormilot.exe" "$work/1/sormilot-setup-$version.exe"; do
    osslsigncode verify -CAfile "$work/cert.pem" -in "$signed" >"$work/verify.log" 2>&1 || {
        cat "$work/verify.log"
        fail "$(basename "$signed") does not verify"
    }
    grep -q 'sormilot test signer' "$work/verify.log" || fail "$(basename "$signed") has another signer"
done
[[ "$(hashes "$work/1")" == "$(hashes "$work/2")" ]] || fail "two signed packs with one signing time differ"
echo "the program and the installer are signed and verify; two signed packs are the same"
