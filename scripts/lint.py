#!/usr/bin/python3
"""The lint of the code: clang-format, clang-tidy and shellcheck.

Usage: scripts/lint.py format|tidy|shell|changed [--jobs N] [--cache DIR] [BUILD_DIR...]

  format   clang-format --dry-run over the C++ of src/, tests/, bench/ and tools/
  tidy     clang-tidy over every .cpp of src/ and tools/, each from the compile database of
           the first BUILD_DIR that compiles it, so that a backend for another toolchain is
           checked as that toolchain sees it
  shell    shellcheck over every shell script: *.sh and files with a shell's #! line
  changed  all three, only on the files that differ from main (and what includes them)

A file passed by clang-tidy is remembered in the cache under a hash of what its result depends
on, so it is tidied again only when that changes. Inside make the clang-tidy runs take their
turns from make's pool of jobs; outside it they run --jobs at a time.
"""

import argparse
import hashlib
import json
import os
import queue
import re
import select
import shlex
import stat
import subprocess
import sys
import threading
import time
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
CXX_FOLDERS = ("src", "tests", "bench", "tools")
TIDY_FOLDERS = ("src", "tools")
INCLUDE = re.compile(rb'^\s*#\s*include\s*([<"])([^">]+)[">]', re.MULTILINE)
SHELL_SHEBANG = re.compile(rb"^#!\s*\S*\b(env\s+)?(ba|da|k)?sh\b")
# A cache entry unused this long is dropped by the next full run.
CACHE_LIFETIME_S = 30 * 24 * 3600


def fail_or_skip(message):
    """A part that cannot run is skipped, not passed; under CI it fails the run."""
    if os.environ.get("CI"):
        print(f"FAILED: {message}", file=sys.stderr)
        return False
    print(f"SKIPPED: {message}")
    return True


def run(command, **options):
    return subprocess.run(command, check=False, capture_output=True, text=True, **options)


def ask(command):
    """What a tool says on its standard output and error; stops the lint when the tool fails,
    rather than reading files with a command clang-tidy would misread."""
    result = run(command, stdin=subprocess.DEVNULL)
    if result.returncode != 0:
        sys.exit(f"lint: {shlex.join(command)} failed: {result.stderr.strip()}")
    return result.stdout, result.stderr


# -- Which files -------------------------------------------------------------------------------


def repo_files():
    """Every file of the work tree that git tracks or would track, as paths from the top; in
    a copy without git, every file outside the builds and the installed node packages."""
    listing = run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"], cwd=REPO)
    if listing.returncode == 0:
        names = set(filter(None, listing.stdout.split("\0")))
    else:
        names = set()
        for folder, subfolders, files in os.walk(REPO):
            subfolders[:] = [name for name in subfolders if not name.startswith("build")
                             and name not in (".git", "node_modules")]
            names.update(str((Path(folder) / name).relative_to(REPO)) for name in files)
    return sorted(name for name in names if (REPO / name).is_file())


def changed_files():
    """The files that differ from where this branch left main, committed or not, or None
    when there is no main to compare with (a detached clone with no such branch)."""
    for base_ref in ("main", "origin/main"):
        if run(["git", "rev-parse", "--verify", "--quiet", base_ref], cwd=REPO).returncode == 0:
            break
    else:
        print("lint: no main or origin/main to compare with: every file is checked")
        return None
    base = run(["git", "merge-base", "HEAD", base_ref], cwd=REPO).stdout.strip()
    if not base:
        print(f"lint: this branch shares no history with {base_ref}: every file is checked")
        return None
    diff = run(["git", "diff", "-z", "--name-only", "--no-renames", base], cwd=REPO)
    new = run(["git", "ls-files", "-z", "--others", "--exclude-standard"], cwd=REPO)
    names = set(filter(None, (diff.stdout + new.stdout).split("\0")))
    return {name for name in names if (REPO / name).is_file()}


def in_folders(name, folders):
    return name.split("/", 1)[0] in folders


def cxx_files(files):
    return [f for f in files if in_folders(f, CXX_FOLDERS) and f.endswith((".h", ".cpp"))]


def is_shell_script(name):
    if name.endswith(".sh"):
        return True
    if "." in Path(name).name:
        return False
    with open(REPO / name, "rb") as file:
        return bool(SHELL_SHEBANG.match(file.readline()))


# -- clang-format and shellcheck ---------------------------------------------------------------


def check_format(files):
    files = cxx_files(files)
    print(f"clang-format --dry-run -Werror on {len(files)} files")
    return not files or subprocess.run(["clang-format", "--dry-run", "-Werror", *files],
                                       cwd=REPO, check=False).returncode == 0


def check_shell(files):
    scripts = [f for f in files if is_shell_script(f)]
    print(f"shellcheck on {len(scripts)} scripts")
    return not scripts or subprocess.run(["shellcheck", "--external-sources",
                                          "--source-path=SCRIPTDIR", *scripts], cwd=REPO,
                                         check=False).returncode == 0


# -- The compile commands ----------------------------------------------------------------------


class Toolchains:
    """What clang-tidy must be told beyond a compile command so that it reads a file as the
    build's own compiler does, asked once of each compiler."""

    def __init__(self):
        self._extra = {}

    def extra_args(self, compiler):
        if compiler not in self._extra:
            self._extra[compiler] = self._ask(compiler)
        return self._extra[compiler]

    @staticmethod
    def _ask(compiler):
        name = Path(compiler).name
        if name in ("em++", "emcc"):
            # em++ adds the target, the sysroot and its defines itself; its -mllvm options are
            # for the code generator, which clang-tidy has not.
            flags = shlex.split(ask([compiler, "--cflags"])[0])
            extra = []
            while flags:
                flag = flags.pop(0)
                if flag == "-mllvm":
                    flags.pop(0)
                else:
                    extra.append(flag)
            return extra
        if "mingw32" in name:
            return Toolchains._gcc_include_dirs(compiler)
        return []

    @staticmethod
    def _gcc_include_dirs(compiler):
        # clang 14 finds no C++ headers of a MinGW gcc whose version folder is 12-posix, and
        # would fall back on the build machine's /usr/include: give it the gcc's own folders,
        # except gcc's builtin headers, which clang's own replace.
        listing = ask([compiler, "-xc++", "-E", "-v", "-"])[1]
        searched = re.search(r"#include <\.\.\.> search starts here:\n(.*?)^End of search list\.",
                             listing, re.MULTILINE | re.DOTALL)
        if not searched:
            sys.exit(f"lint: {compiler} does not list the folders it searches for headers")
        folders = searched.group(1).split()
        builtin = {os.path.normpath(ask([compiler, f"-print-file-name={name}"])[0].strip())
                   for name in ("include", "include-fixed")}
        extra = ["-nostdlibinc"]
        after_builtin = False
        for folder in map(os.path.normpath, folders):
            if folder in builtin:
                after_builtin = True
            else:
                extra.append(("-idirafter" if after_builtin else "-isystem") + folder)
        return extra


class Database:
    def __init__(self, build_dir):
        self.build_dir = Path(build_dir).resolve()
        self.path = self.build_dir / "compile_commands.json"
        self.entries = {}
        if self.path.is_file():
            for entry in json.loads(self.path.read_text()):
                directory = Path(entry["directory"])
                file = os.path.normpath(directory / entry["file"])
                arguments = entry.get("arguments") or shlex.split(entry["command"])
                self.entries.setdefault(file, (str(directory), expand(directory, arguments)))

    def exists(self):
        return self.path.is_file()


def expand(directory, arguments):
    """The arguments with each @file (a response file, as CMake writes for the include
    folders of some toolchains) replaced by what it holds."""
    expanded = []
    for argument in arguments:
        if argument.startswith("@") and (directory / argument[1:]).is_file():
            expanded += expand(directory, shlex.split((directory / argument[1:]).read_text()))
        else:
            expanded.append(argument)
    return expanded


def include_dirs(directory, arguments):
    """The folders searched for "..." and for <...>, in order, from a compile command."""
    quoted, angled = [], []
    flags = {"-iquote": quoted, "-isystem": angled, "-idirafter": angled, "-I": angled}
    arguments = iter(arguments)
    for argument in arguments:
        for flag, folders in flags.items():
            if argument.startswith(flag):
                folder = argument[len(flag):] or next(arguments, "")
                folders.append(Path(os.path.normpath(Path(directory) / folder)))
                break
    return quoted, angled


class Sources:
    """The project's files as clang-tidy reads them: each one's content hash and includes."""

    def __init__(self):
        self._files = {}

    def read(self, path):
        if path not in self._files:
            data = path.read_bytes()
            self._files[path] = (hashlib.sha256(data).hexdigest(),
                                 [(kind == b'"', name.decode()) for kind, name in
                                  INCLUDE.findall(data)])
        return self._files[path]

    def closure(self, source, quoted_dirs, angled_dirs):
        """The file and every project header it includes, transitively. A header outside the
        repository (the system's, the toolchain's) is left out, and so is each #if: a header
        that one branch includes counts."""
        seen = {source}
        pending = [source]
        while pending:
            path = pending.pop()
            for is_quoted, name in self.read(path)[1]:
                folders = ([path.parent] + quoted_dirs if is_quoted else []) + angled_dirs
                for folder in folders:
                    candidate = Path(os.path.normpath(folder / name))
                    if candidate.is_file():
                        # A library's include folder links to its folder of src/.
                        candidate = candidate.resolve()
                        if candidate.is_relative_to(REPO) and candidate not in seen:
                            seen.add(candidate)
                            pending.append(candidate)
                        break
        return sorted(seen)


class TidyJob:
    def __init__(self, name, database, directory, arguments, extra):
        self.name = name
        self.database = database
        self.directory = directory
        self.arguments = arguments
        self.extra = extra
        self.key = None
        self.closure = []

    def command(self):
        return ["clang-tidy", "--quiet", "--warnings-as-errors=*", "-p", str(self.database),
                *[f"--extra-arg-before={arg}" for arg in self.extra], self.name]

    def compute_key(self, sources, constant_part):
        quoted, angled = include_dirs(self.directory, self.arguments)
        self.closure = sources.closure(REPO / self.name, quoted, angled)
        key = hashlib.sha256(constant_part)
        key.update(json.dumps([self.directory, self.arguments, self.extra]).encode())
        for path in self.closure:
            key.update(f"\0{path}\0{sources.read(path)[0]}".encode())
        self.key = key.hexdigest()


# -- Running in make's pool of jobs ------------------------------------------------------------


class JobSlots:
    """The slots for clang-tidy runs side by side: inside make, the one slot of this recipe and
    a token of make's jobserver for each more (make passes the jobserver to a recipe marked with
    +); outside make, --jobs slots."""

    def __init__(self, jobs):
        self.limit = jobs
        self._read_fd = self._write_fd = None
        self._held = []
        flags = os.environ.get("MAKEFLAGS", "")
        auth = re.search(r"--jobserver-auth=(\S+)", flags)
        if auth and self._open(auth.group(1)):
            limit = re.search(r"(?:^|\s)-j(\d+)", flags)
            self.limit = int(limit.group(1)) if limit else os.cpu_count() or 1

    def _open(self, auth):
        try:
            if auth.startswith("fifo:"):
                self._read_fd = os.open(auth[5:], os.O_RDONLY | os.O_NONBLOCK)
                self._write_fd = os.open(auth[5:], os.O_WRONLY)
            else:
                read_fd, self._write_fd = (int(fd) for fd in auth.split(","))
                if not all(stat.S_ISFIFO(os.fstat(fd).st_mode) for fd in (read_fd, self._write_fd)):
                    raise OSError("not the jobserver's pipe")
                # Opened again, so that not blocking is this process's own and not make's.
                self._read_fd = os.open(f"/proc/self/fd/{read_fd}", os.O_RDONLY | os.O_NONBLOCK)
            return True
        except (OSError, ValueError):
            # A recipe without +: make shares none of its jobs, so this one runs alone.
            self._read_fd = self._write_fd = None
            self.limit = 1
            return False

    def take(self):
        """A token for one more run, or None when none comes within a moment."""
        if self._read_fd is None:
            return b""
        if not select.select([self._read_fd], [], [], 0.05)[0]:
            return None
        try:
            token = os.read(self._read_fd, 1)
        except BlockingIOError:  # another job took it first
            return None
        if not token:
            return None
        self._held.append(token)
        return token

    def give_back(self, token):
        if token:
            self._held.remove(token)
            os.write(self._write_fd, token)

    def give_back_all(self):
        while self._held:
            self.give_back(self._held[-1])


def run_all(jobs, slots):
    """Runs every job's clang-tidy, as many side by side as there are slots, and prints what
    each failing one found. Returns the jobs that failed."""
    pending = list(jobs)
    done = queue.Queue()
    running = 0
    own_slot_busy = False
    failed = []

    def run_one(job, token):
        result = subprocess.run(job.command(), cwd=REPO, check=False, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        done.put((job, token, result))

    try:
        while pending or running:
            token = None
            if pending and not own_slot_busy:
                own_slot_busy, token = True, "own"
            elif pending and running < slots.limit:
                token = slots.take()
            if token is not None:
                running += 1
                threading.Thread(target=run_one, args=(pending.pop(0), token), daemon=True).start()
                continue
            try:
                job, token, result = done.get(timeout=0.05)
            except queue.Empty:
                continue
            running -= 1
            if token == "own":
                own_slot_busy = False
            else:
                slots.give_back(token)
            if not report(job, result):
                failed.append(job)
    finally:
        slots.give_back_all()
    return failed


def report(job, result):
    lines = [line for line in result.stdout.splitlines()
             if not re.fullmatch(r"\d+ warnings? (and \d+ errors? )?generated\.", line)]
    if result.returncode == 0 and not lines:
        return True
    print(f"clang-tidy {job.name}: failed, exit status {result.returncode}", *lines, sep="\n",
          flush=True)
    return False


# -- clang-tidy --------------------------------------------------------------------------------


def check_tidy(files, build_dirs, cache_dir, jobs, changed=None):
    """Tidies the .cpp files of `files` that are not in the cache. With `changed`, only those
    that are in it or include a header that is."""
    candidates = [f for f in files if in_folders(f, TIDY_FOLDERS) and f.endswith(".cpp")]
    databases = [Database(build_dir) for build_dir in build_dirs]
    toolchains = Toolchains()
    write_editor_database(databases, toolchains, cache_dir.parent / "compile_commands.json")
    sources = Sources()
    tidy_jobs, homeless = [], []
    for name in candidates:
        for database in databases:
            entry = database.entries.get(str(REPO / name))
            if entry:
                directory, arguments = entry
                tidy_jobs.append(TidyJob(name, database.build_dir, directory, arguments,
                                         toolchains.extra_args(arguments[0])))
                break
        else:
            homeless.append(name)

    constant_part = constant_key_part(files)
    for job in tidy_jobs:
        job.compute_key(sources, constant_part)
    if changed is not None:
        changed_paths = {REPO / name for name in changed}
        tidy_jobs = [job for job in tidy_jobs if changed_paths.intersection(job.closure)]
        homeless = [name for name in homeless if name in changed]

    cache_dir.mkdir(parents=True, exist_ok=True)
    cached = [job for job in tidy_jobs if (cache_dir / job.key).exists()]
    for job in cached:
        os.utime(cache_dir / job.key)
    to_run = [job for job in tidy_jobs if job not in cached]
    slots = JobSlots(jobs)
    print(f"clang-tidy on {len(tidy_jobs)} files: {len(cached)} unchanged since they passed, "
          f"{len(to_run)} to check, up to {slots.limit} at a time", flush=True)
    failed = run_all(to_run, slots)
    for job in to_run:
        if job not in failed:
            (cache_dir / job.key).touch()
    if changed is None:
        drop_old_entries(cache_dir)
    return not failed and tidy_homeless(homeless, databases)


def write_editor_database(databases, toolchains, path):
    """One compile database of every file the builds compile, each as its first build compiles
    it and with what clang must be told beyond that, so that an editor reads the web and Windows
    backends as their toolchains do."""
    entries = {}
    for database in databases:
        for file, (directory, arguments) in database.entries.items():
            if file not in entries:
                compiler, *rest = arguments
                entries[file] = {"directory": directory, "file": file,
                                 "arguments": [compiler, *toolchains.extra_args(compiler), *rest]}
    text = json.dumps(sorted(entries.values(), key=lambda e: e["file"]), indent=1) + "\n"
    if not path.is_file() or path.read_text() != text:
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


def constant_key_part(files):
    """What every file's result depends on: the clang-tidy and its configuration."""
    version = run(["clang-tidy", "--version"]).stdout
    configs = [name for name in files if Path(name).name == ".clang-tidy"]
    return "\0".join([version] + [f"{name}\0{(REPO / name).read_text()}"
                                  for name in configs]).encode()


def tidy_homeless(homeless, databases):
    if not homeless:
        return True
    missing = [str(d.path) for d in databases if not d.exists()]
    listing = f"{len(homeless)} files ({', '.join(homeless)})"
    if not missing:
        print(f"lint: none of the builds compiles {listing}; was the file added after its build "
              "was configured?", file=sys.stderr)
        return False
    return fail_or_skip(f"clang-tidy of {listing}: {' and '.join(missing)} missing, as that build "
                        "is not configured")


def drop_old_entries(cache_dir):
    oldest = time.time() - CACHE_LIFETIME_S
    for entry in cache_dir.iterdir():
        if entry.stat().st_mtime < oldest:
            entry.unlink(missing_ok=True)


# ----------------------------------------------------------------------------------------------


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("part", choices=["format", "tidy", "shell", "changed"])
    parser.add_argument("build_dirs", nargs="*", metavar="BUILD_DIR",
                        help="builds whose compile databases clang-tidy reads, first choice first")
    parser.add_argument("--jobs", type=int, default=min(os.cpu_count() or 1, 4))
    parser.add_argument("--cache", type=Path, default=REPO / "build" / "tidy-cache")
    options = parser.parse_args()
    if options.part in ("tidy", "changed") and not options.build_dirs:
        parser.error(f"{options.part} needs the build folders whose compile databases to read")

    every_file = repo_files()
    changed = changed_files() if options.part == "changed" else None
    files = every_file if changed is None else [f for f in every_file if f in changed]
    passed = True
    if options.part in ("format", "changed"):
        passed &= check_format(files)
    if options.part in ("shell", "changed"):
        passed &= check_shell(files)
    if options.part in ("tidy", "changed"):
        # Tidy sees every file, as a changed header is checked through the files that include it.
        passed &= check_tidy(every_file, options.build_dirs, options.cache.resolve(),
                             options.jobs, changed)
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
