#!/usr/bin/env bash
# Says that a part of the tests cannot run here because its tool is missing or cannot start:
# skipped, not passed. Where CI is set every part must run, so it fails instead.
# Usage: scripts/skip-part.sh PART WHY; the status is 0 when skipped, 1 when failed. Inside
# `make test` (SORMILOT_RESULTS and SORMILOT_PART set) the reason also goes to the summary.
set -euo pipefail

if [[ -n "${SORMILOT_RESULTS:-}" && -n "${SORMILOT_PART:-}" ]]; then
    mkdir -p "$SORMILOT_RESULTS"
    echo "$1: $2" >>"$SORMILOT_RESULTS/$SORMILOT_PART.skipped"
fi

if [[ -n "${CI:-}" ]]; then
    echo "FAILED: $1 cannot run here, and CI is set: $2" >&2
    exit 1
fi
echo "SKIPPED: $1: $2"
