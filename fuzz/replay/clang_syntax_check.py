#!/usr/bin/python3
"""Checks that the fuzz build's code compiles under clang: every translation unit of the test build that
`make fuzz` compiles too (the libraries, the program and its modules, the fuzz targets; not the test
programs) goes through clang's front end, which rejects what clang rejects and writes nothing.

Usage: clang_syntax_check.py CLANG++ BUILD_DIR

The units and their flags are the test build's (compile_commands.json): the same unity batches, include
folders and definitions. GCC's options that clang does not know are dropped, and each precompiled prefix
header is precompiled again for clang. A unit whose command, sources and headers have not changed since it
last passed is not checked again (BUILD_DIR/clang-syntax/passed.json). MT_CLANG_CHECK_JOBS units at a time
(default 1: the check runs beside the other tests).
"""
import concurrent.futures
import hashlib
import json
import os
import shlex
import shutil
import subprocess
import sys
import threading
import time

# GCC's warnings that clang does not know.
GCC_ONLY = {"-Wno-subobject-linkage", "-Wno-restrict"}


def read_depfile(path):
    """The files a make-style dependency file names after its target."""
    try:
        with open(path) as f:
            text = f.read()
    except OSError:
        return []
    _, _, names = text.replace("\\\n", " ").partition(": ")
    # A blank inside a name is escaped with a backslash.
    return [name.replace("\0", " ") for name in names.replace("\\ ", "\0").split()]


def unchanged_since(files, moment):
    """Whether every file exists and was last changed before `moment`."""
    try:
        return all(os.stat(name).st_mtime < moment for name in files)
    except OSError:
        return False


class Checker:
    def __init__(self, clang, build):
        self.clang = clang
        self.build = build
        self.work = os.path.join(build, "clang-syntax")
        os.makedirs(self.work, exist_ok=True)
        self.state = os.path.join(self.work, "passed.json")
        try:
            with open(self.state) as f:
                self.passed = json.load(f)
        except (OSError, ValueError):
            self.passed = {}
        self.lock = threading.Lock()
        self.unsaved = 0

    def run(self, key, command, depfile, extra_depends=()):
        """Runs a clang command unless it passed since its files last changed; its failure text, or None."""
        last = self.passed.get(key)
        if last and last["command"] == command and unchanged_since(last["depends"], last["time"]):
            return None
        started = time.time()
        result = subprocess.run(command, capture_output=True, text=True)
        if result.returncode != 0:
            with self.lock:
                self.passed.pop(key, None)
            return f"$ {shlex.join(command)}\n{result.stdout}{result.stderr}"
        depends = read_depfile(depfile) + list(extra_depends)
        with self.lock:
            self.passed[key] = {"command": command, "depends": depends, "time": started}
            # Kept as it goes, so that a run cut short (a timeout) need not check its units again.
            self.unsaved += 1
            if self.unsaved >= 10:
                self.save()
        return None

    def local_name(self, path):
        return os.path.join(self.work, os.path.relpath(path, self.build).replace(os.sep, "_"))

    def prefix(self, header, flags):
        """Precompiles clang's copy of a CMake prefix header for units with these flags (a precompiled header
        holds the definitions it was made with); (copy, what units using it depend on, failure)."""
        digest = hashlib.sha1("\0".join(flags).encode()).hexdigest()[:12]
        copy = f"{self.local_name(header)}.{digest}.hxx"
        with open(header) as f:
            # GCC's pragma makes the header a system one; clang warns of it in the file it precompiles.
            text = "".join(line for line in f if "system_header" not in line)
        try:
            with open(copy) as f:
                same = f.read() == text
        except OSError:
            same = False
        if not same:
            with open(copy, "w") as f:
                f.write(text)
        # Clang takes foo.pch for -include foo by itself.
        command = [self.clang, *flags, "-x", "c++-header", copy, "-o", copy + ".pch", "-MD", "-MF", copy + ".d"]
        failure = self.run("prefix:" + copy, command, copy + ".d")
        return copy, [copy + ".pch"], failure

    def unit(self, unit, prefixes):
        """Checks one unit, its prefix header precompiled already; its failure text, or None."""
        flags, prefix, source = unit
        extra = []
        if prefix:
            copy, extra, failure = prefixes[(prefix, tuple(flags))]
            if failure:
                return None  # told once, with the prefix header
            flags = flags + ["-include", copy]
        depfile = self.local_name(source) + ".d"
        command = [self.clang, *flags, "-fsyntax-only", source, "-MD", "-MF", depfile, "-MT", "unit"]
        return self.run("unit:" + source, command, depfile, extra)

    def save(self):
        with open(self.state + ".new", "w") as f:
            json.dump(self.passed, f)
        os.replace(self.state + ".new", self.state)
        self.unsaved = 0


def fuzz_build_units(build):
    """(flags, prefix header or None, source) of each unit the fuzz build compiles too: all but the test
    programs' (whose objects go under tests/) and GCC's precompiled headers."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    units = []
    for entry in entries:
        args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        flags, prefix, output = [], None, ""
        i = 1
        while i < len(args):
            arg = args[i]
            if arg == "-o":
                output = args[i + 1]
                i += 2
            elif arg == "-include" and args[i + 1].endswith("cmake_pch.hxx"):
                prefix = args[i + 1]
                i += 2
            elif arg in ("-c", entry["file"]) or arg in GCC_ONLY:
                i += 1
            else:
                flags.append(arg)
                i += 1
        if output.startswith("tests/") or entry["file"].endswith("cmake_pch.hxx.cxx"):
            continue
        units.append((flags, prefix, entry["file"]))
    return units


def main(clang, build):
    if not shutil.which(clang):
        print(f"{clang} not found: tools/install-deps test installs clang", file=sys.stderr)
        return 1
    build = os.path.abspath(build)
    checker = Checker(clang, build)
    units = fuzz_build_units(build)
    jobs = max(1, int(os.environ.get("MT_CLANG_CHECK_JOBS", "1")))
    failures = []
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        # Each prefix header once, before the units that use it.
        keys = list(dict.fromkeys((prefix, tuple(flags)) for flags, prefix, _ in units if prefix))
        prefixes = dict(zip(keys, pool.map(lambda key: checker.prefix(key[0], list(key[1])), keys)))
        failures += [failure for _, _, failure in prefixes.values() if failure]
        failures += [f for f in pool.map(lambda unit: checker.unit(unit, prefixes), units) if f]
    checker.save()
    for failure in failures:
        print(failure, file=sys.stderr)
    print(f"{len(units)} units, {len(failures)} rejected by {clang}")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
