#!/usr/bin/env bash
# Usage: scripts/check_includes.sh <build-dir>
#
# Keeps the engine free of the drawing libraries: only the platform layer's own sources
# (src/platform/*.cpp) may reach cairo, FreeType or fontconfig, and only they may
# include the layer's internal headers (src/platform/detail/). Checked from the
# compiler's own dependency output of an up-to-date build in <build-dir>:
#  - every engine source outside src/platform/ (the .d files the Makefile generator
#    keeps, or `ninja -t deps` for Ninja), except the model files listed below;
#  - every header under src/ outside src/platform/detail/, preprocessed on its own with
#    the engine's compile flags from compile_commands.json.
# Exits 1 naming each offending file and its include chain, 2 when the build directory
# holds no dependency output; prints one line when everything passes.
# KESTRUNE_JOBS caps the compiler runs at a time (at most 4; scripts/jobs.sh).
set -euo pipefail

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
    echo "usage: $0 <build-dir>" >&2
    exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd -P)"
build="$(cd "$1" && pwd -P)"
jobs=$(bash "$root/scripts/jobs.sh")

exec python3 - "$root" "$build" "$jobs" <<'PY'
import concurrent.futures
import glob
import json
import os
import re
import shlex
import subprocess
import sys

root, build, jobs = sys.argv[1], sys.argv[2], int(sys.argv[3])
src = os.path.join(root, "src")
detail = os.path.join(src, "platform", "detail") + os.sep
platform_dir = os.path.join(src, "platform") + os.sep

# Model sources that draw and may reach the drawing libraries (paths below src/).
# None does: drawing goes through the layer's handle-level API.
DRAWING_MODEL_FILES = set()

LIBRARY_DIRS = {"cairo", "freetype", "freetype2", "fontconfig"}
LIBRARY_HEADER = re.compile(r"^(cairo[-\w]*\.h|ft2build\.h|fontconfig\.h)$")


def rel(path):
    return os.path.relpath(path, root) if path.startswith(root + os.sep) else path


def forbidden(path):
    """Why an included file is out of bounds for engine code, or None."""
    if path.startswith(detail):
        return "an internal header of the platform layer"
    if path.startswith(root + os.sep):
        return None
    parts = path.split(os.sep)
    if LIBRARY_DIRS.intersection(parts[:-1]) or LIBRARY_HEADER.match(parts[-1]):
        return "a cairo, FreeType or fontconfig header"
    return None


SOURCE = re.compile(r"\.(cpp|cc|cxx|c)$")


def parse_depfile(text):
    """The prerequisites of a make-style depfile."""
    text = text.replace("\\\n", " ")
    _, _, deps = text.partition(": ")
    return [d.replace("\\ ", " ") for d in re.split(r"(?<!\\)\s+", deps.strip()) if d]


def add_dependencies(lists, deps):
    # The compiled source is the first source file among them (a sanitizer's ignore
    # list may come before it).
    source = next((d for d in deps if SOURCE.search(d)), None)
    if source:
        lists[source] = [d for d in deps if d != source]


def dependency_lists():
    """{source: [included files]} for every compiled source the build recorded."""
    lists = {}
    for path in glob.glob(os.path.join(build, "**", "*.o.d"), recursive=True):
        # Relative entries (a compiler cache may write them) are relative to the folder
        # the Makefile generator compiles in: the one that holds CMakeFiles/.
        base = path.split(os.sep + "CMakeFiles" + os.sep)[0]
        with open(path, encoding="utf-8", errors="replace") as f:
            add_dependencies(lists, [os.path.realpath(os.path.join(base, d)) for d in parse_depfile(f.read())])
    if lists or not os.path.exists(os.path.join(build, "build.ninja")):
        return lists
    out = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True, check=True).stdout
    for block in re.split(r"\n(?=\S)", out):
        lines = block.splitlines()
        add_dependencies(lists, [os.path.realpath(os.path.join(build, l.strip())) for l in lines[1:] if l.strip()])
    return lists


def compile_commands():
    path = os.path.join(build, "compile_commands.json")
    if not os.path.exists(path):
        return {}
    with open(path) as f:
        entries = json.load(f)
    return {os.path.realpath(os.path.join(e["directory"], e["file"])): e for e in entries}


def preprocess_args(entry):
    """The entry's compiler and flags, without its output, input and depfile options and
    without the precompiled header it is built with (a header is checked alone)."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    source = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    kept, skip = [], False
    for a in args:
        if skip:
            skip = False
        elif a in ("-o", "-MF", "-MT", "-MQ", "-include"):
            skip = True
        elif a not in ("-c", "-MD", "-MMD", "-Winvalid-pch") and \
                os.path.realpath(os.path.join(entry["directory"], a)) != source:
            kept.append(a)
    return kept


def include_tree(args, directory, code):
    """Every file the preprocessor opens for `code`, as (depth, path), from -H."""
    run = subprocess.run(args + ["-E", "-H", "-x", "c++", "-o", os.devnull, "-"], input=code, cwd=directory,
                         capture_output=True, text=True)
    tree = []
    for line in run.stderr.splitlines():
        m = re.match(r"^(\.+) (.+)$", line)
        if m:
            tree.append((len(m.group(1)), os.path.realpath(os.path.join(directory, m.group(2)))))
    return tree, run.returncode


def first_violation(tree):
    """(reason, chain of files) for the first out-of-bounds file in an include tree."""
    stack = []
    for depth, path in tree:
        del stack[depth - 1:]
        stack.append(path)
        reason = forbidden(path)
        if reason:
            return reason, stack
    return None


def chain_text(chain):
    return " -> ".join(rel(p) for p in chain)


failures = []
deps = dependency_lists()
commands = compile_commands()
engine = {s: d for s, d in deps.items()
          if s.startswith(src + os.sep) and not s.startswith(platform_dir) and os.path.exists(s)}
if not any(s.startswith(os.path.join(src, "model") + os.sep) for s in engine):
    print(f"check_includes: no dependency output for the engine's sources in {build}; build it first",
          file=sys.stderr)
    sys.exit(2)

for source in sorted(engine):
    if os.path.relpath(source, src) in DRAWING_MODEL_FILES:
        continue
    bad = [d for d in engine[source] if forbidden(d)]
    if not bad:
        continue
    found = None
    if source in commands:
        entry = commands[source]
        tree, _ = include_tree(preprocess_args(entry), entry["directory"], f'#include "{source}"\n')
        found = first_violation(tree)
    if found:
        failures.append(f"{rel(source)}: pulls in {found[0]}: {chain_text(found[1])}")
    else:
        failures.append(f"{rel(source)}: pulls in {rel(bad[0])} by the build's dependency output "
                        "(preprocessed now it does not: rebuild)")

# Headers: preprocessed alone with the flags of an engine source, which name every
# include directory of the engine and of the libraries.
reference = next((commands[s] for s in sorted(engine) if s in commands), None)
headers = sorted(h for h in glob.glob(os.path.join(src, "**", "*.h"), recursive=True)
                 if not os.path.realpath(h).startswith(detail))
if reference is None:
    print(f"check_includes: {build}/compile_commands.json names no engine source", file=sys.stderr)
    sys.exit(2)
args = preprocess_args(reference)


def check_header(header):
    tree, rc = include_tree(args, reference["directory"], f'#include "{header}"\n')
    if rc != 0 or not tree:
        return f"{rel(header)}: does not preprocess on its own"
    found = first_violation(tree)
    return f"{rel(header)}: pulls in {found[0]}: {chain_text(found[1])}" if found else None


with concurrent.futures.ThreadPoolExecutor(max_workers=min(4, jobs)) as pool:
    failures += [r for r in pool.map(check_header, headers) if r]

if failures:
    print("\n".join(failures))
    print(f"check_includes: {len(failures)} file(s) reach what only src/platform/*.cpp may include", file=sys.stderr)
    sys.exit(1)
print(f"check_includes: {len(engine)} engine sources and {len(headers)} headers keep clear of cairo, "
      "FreeType, fontconfig and the platform layer's internals")
PY
