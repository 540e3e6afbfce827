#!/usr/bin/python3
"""The end of `make test`: what each part ran, passed and failed, and every skip with its reason.

For each PART it reads the JUnit files PART*.xml that ctest and node's test runner leave in
RESULTS_DIR, PART.skipped where the part could not run at all (one reason per line), and
PART.begun and PART.done, the times at which its tests began (its build being done) and at which
it ended well; test.begun is the start of the whole run.
Usage: scripts/test-summary.py RESULTS_DIR PART...
"""

import collections
import pathlib
import re
import sys
import time
import xml.etree.ElementTree as ElementTree

# gtest prints the reason between "file:line: Skipped" and "[  SKIPPED ] Name".
GTEST_SKIP = re.compile(r": Skipped\n(.*?)\n\[  SKIPPED \]", re.S)
# A script that skips prints a line of its own.
SCRIPT_SKIP = re.compile(r"^(?:SKIPPED|skipped):? (.*)$", re.M)


def skip_reason(case):
    output = "".join(case.itertext())
    found = GTEST_SKIP.search(output) or SCRIPT_SKIP.search(output)
    if found:
        return found.group(1).strip()
    skipped = case.find("skipped")
    message = skipped.get("message", "") if skipped is not None else ""
    return message if message and message != "SKIP_REGULAR_EXPRESSION_MATCHED" else "no reason given"


def read_part(path):
    counts = collections.Counter()
    skips = collections.defaultdict(list)
    failures = []
    for case in ElementTree.parse(path).getroot().iter("testcase"):
        name = case.get("name", "?")
        if case.find("failure") is not None or case.find("error") is not None or case.get(
                "status") == "fail":
            counts["failed"] += 1
            failures.append(name)
        elif case.find("skipped") is not None or case.get("status") in ("notrun", "disabled"):
            counts["skipped"] += 1
            skips[skip_reason(case)].append(name)
        else:
            counts["passed"] += 1
    return counts, skips, failures


def print_counts(label, counts, extra=""):
    print(f"{label:<30} {counts['passed']:4} passed {counts['skipped']:4} skipped "
          f"{counts['failed']:4} failed{extra}")


def summarise_part(results, part, totals):
    """Prints one part; returns False where it did not end well."""
    skipped = results / f"{part}.skipped"
    if skipped.exists():
        reasons = skipped.read_text().strip().splitlines() or ["no reason given"]
        totals["skipped parts"] += 1
        print(f"{part:<30} SKIPPED: {'; '.join(reasons)}")
    files = sorted(results.glob(f"{part}*.xml"))
    for path in files:
        try:
            counts, skips, failures = read_part(path)
        except ElementTree.ParseError as error:
            print(f"{path.stem:<30} unreadable results ({error})")
            totals["failed"] += 1
            continue
        totals.update(counts)
        print_counts(path.stem, counts)
        for reason, names in sorted(skips.items()):
            shown = ", ".join(names[:3]) + (f" and {len(names) - 3} more" if len(names) > 3 else "")
            print(f"    skipped {len(names)}: {reason}\n        ({shown})")
        for name in failures:
            print(f"    FAILED: {name}")
    done = results / f"{part}.done"
    if not done.exists():
        print(f"{part:<30} DID NOT END WELL: see its output above")
        return False
    if not files and not skipped.exists():
        print(f"{part:<30} passed")
    start = read_time(results / "test.begun")
    begun, ended = read_time(results / f"{part}.begun"), read_time(done)
    if start is not None and begun is not None and ended is not None:
        print(f"    tests from {begun - start:.0f} s to {ended - start:.0f} s into the run")
    return True


def read_time(path):
    try:
        return float(path.read_text())
    except (OSError, ValueError):
        return None


def main():
    results = pathlib.Path(sys.argv[1])
    print("\n=== make test: summary ===")
    totals = collections.Counter()
    ended_well = [summarise_part(results, part, totals) for part in sys.argv[2:]]
    extra = f", {totals['skipped parts']} parts skipped" if totals["skipped parts"] else ""
    print_counts("all", totals, extra)
    start = read_time(results / "test.begun")
    if start is not None:
        print(f"{'':<30} in {time.time() - start:.0f} s")
    return 0 if all(ended_well) else 1


if __name__ == "__main__":
    sys.exit(main())
