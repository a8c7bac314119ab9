#!/usr/bin/env python3
"""Runs a test program's tests a shard at a time, and sums up a whole run.

Starting a sanitized test program costs more than most of its tests, so scripts/test.sh
runs each program in a few shards (GoogleTest's GTEST_TOTAL_SHARDS / GTEST_SHARD_INDEX)
rather than one process per test, and still counts, names and shows each test:

  shards.py run PROGRAM INDEX COUNT RESULTS
      Runs shard INDEX of COUNT of PROGRAM. Writes RESULTS/<program>.<index>.result.json
      (the tests passed, and those failed with their output) and the program's whole
      output to RESULTS/<program>.<index>.log. Prints each failed test with its output.
      Exits 1 when any test failed.

      A test that crashes the program, stops it (a sanitizer report) or hangs (prints
      nothing for KESTRUNE_TEST_TIMEOUT seconds, default 1500) fails, and the shard's
      other tests run on in a new process (those that passed before it too: the leak
      checker never saw that process exit). A program that fails only as it exits (the
      leak checker runs then) has each of the shard's tests run again alone, so that the
      report names the tests that leak; when none does alone, the shard itself is the
      failure.

  shards.py tally RESULTS JUNIT
      Adds up every shard's result file and CTest's JUnit report (JUNIT) of the other
      tests: prints "<passed> <failed>" on the first line, then the failed tests, each
      with the end of its output. A shard CTest ran that left no result file counts as
      one failed test.
"""
import glob
import json
import os
import re
import signal
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

# A program that prints nothing for this long (GoogleTest prints a line as each test starts
# and ends) is taken for hung: CTest's default time limit of one test.
TEST_TIMEOUT = int(os.environ.get("KESTRUNE_TEST_TIMEOUT", "1500"))
# The most output shown for one failed test.
SHOWN_LINES = 60

SANITIZER_REPORT = re.compile(r"ERROR: (Leak|Address|UndefinedBehavior)Sanitizer|runtime error:")
MARK = re.compile(r"^\[ +(RUN|OK|FAILED|SKIPPED) +\] (\S+)")


def run_program(program, args, env, log_path):
    """Runs the program with its output (and any sanitizer's) to log_path; its exit
    status, or None when a test hung: no line of output for TEST_TIMEOUT seconds (the
    program then is killed)."""
    with open(log_path, "w") as log:
        process = subprocess.Popen([program] + args, env=env, stdout=log, stderr=subprocess.STDOUT,
                                   stdin=subprocess.DEVNULL, start_new_session=True)
        while True:
            try:
                return process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                if time.time() - os.path.getmtime(log_path) > TEST_TIMEOUT:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
                    return None


def read_log(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read().splitlines()


def marks(lines):
    """[(mark, test, line index)] of GoogleTest's progress lines."""
    found = []
    for i, line in enumerate(lines):
        m = MARK.match(line)
        if m:
            found.append((m.group(1), m.group(2), i))
    return found


def test_output(lines, test):
    """The lines a test printed, from its RUN line to its end (or the end of the log)."""
    start = None
    for i, line in enumerate(lines):
        m = MARK.match(line)
        if m and m.group(2) == test:
            if m.group(1) == "RUN":
                start = i
            elif start is not None:
                return lines[start:i + 1]
    return lines[start:] if start is not None else []


def trouble_after_tests(lines):
    """Whether a sanitizer reported anything after the last test had ended (the leak
    checker runs as the program exits): with a failed test the exit status alone does not
    tell."""
    last = max((i for i, line in enumerate(lines) if line.startswith("[==========]")), default=-1)
    return any(SANITIZER_REPORT.search(line) for line in lines[last + 1:])


def json_results(path):
    """{test: "passed" | "skipped" | [failure messages]} of the tests that ran, from
    GoogleTest's JSON report; None when there is none (the program did not get to
    write it)."""
    try:
        with open(path) as f:
            report = json.load(f)
    except (OSError, ValueError):
        return None
    results = {}
    for suite in report.get("testsuites", []):
        for test in suite.get("testsuite", []):
            if test.get("status") != "RUN":
                continue  # disabled
            name = f"{suite['name']}.{test['name']}"
            failures = [f.get("failure", "") for f in test.get("failures", [])]
            if failures:
                results[name] = failures
            elif test.get("result") == "SKIPPED":
                results[name] = "skipped"
            else:
                results[name] = "passed"
    return results


def listed_tests(program, env, index, count):
    """The tests of shard INDEX of COUNT, in order: GoogleTest lists every test whatever
    the shard, and deals the tests it would run (the disabled ones left out) to the shards
    in turn."""
    out = subprocess.run([program, "--gtest_list_tests"], env=env, capture_output=True, text=True,
                         stdin=subprocess.DEVNULL, timeout=TEST_TIMEOUT).stdout
    tests, suite = [], ""
    for line in out.splitlines():
        if not line.strip():
            continue
        if not line.startswith(" "):
            suite = line.split()[0]
        else:
            tests.append(suite + line.split()[0])
    runnable = [t for t in tests if not re.search(r"(^|[./])DISABLED_", t)]
    return runnable[index::count]


class Shard:
    def __init__(self, program, index, count, results):
        self.program = program
        self.index, self.count = index, count
        self.name = os.path.basename(program)
        self.tag = f"{self.name}.{index}"
        self.title = f"{self.name} shard {index + 1} of {count}"
        self.results = results
        self.shard_env = dict(os.environ, GTEST_TOTAL_SHARDS=str(count), GTEST_SHARD_INDEX=str(index))
        self.plain_env = {k: v for k, v in os.environ.items()
                          if k not in ("GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX")}
        self.passed, self.skipped, self.failed = [], [], []
        self.runs = 0

    def path(self, suffix):
        return os.path.join(self.results, f"{self.tag}{suffix}")

    def fail(self, test, why, lines):
        self.failed.append({"name": test, "why": why, "output": "\n".join(lines[-400:])})

    def one_run(self, env, args):
        """Runs the program once: (exit status, log lines, JSON results or None)."""
        self.runs += 1
        report = self.path(f".{self.runs}.json")
        log = self.path(".log") if self.runs == 1 else self.path(f".{self.runs}.log")
        if os.path.exists(report):
            os.remove(report)
        status = run_program(self.program, args + [f"--gtest_output=json:{report}"], env, log)
        lines = read_log(log)
        return status, lines, json_results(report)

    def record(self, results, lines):
        for test, result in results.items():
            if result == "passed":
                self.passed.append(test)
            elif result == "skipped":
                self.skipped.append(test)
            else:
                self.fail(test, "failed", test_output(lines, test) or result)

    def run(self):
        status, lines, results = self.one_run(self.shard_env, [])
        if results is not None:
            failures = [t for t, r in results.items() if r not in ("passed", "skipped")]
            if status == 0 or (status == 1 and failures and not trouble_after_tests(lines)):
                self.record(results, lines)
            else:
                # Every test ended, but the program failed on its way out: the leak
                # checker's report, or a crash after the tests.
                self.record({t: r for t, r in results.items() if t in failures}, lines)
                self.alone([t for t, r in results.items() if t not in failures], status, lines)
            return
        # The program stopped (or hung) inside a test: that test fails, and the shard's
        # other tests run again in a new process, until none is left. Those that passed
        # before the stop run again too: the leak checker never saw that process exit.
        remaining = listed_tests(self.program, self.plain_env, self.index, self.count)
        while True:
            done = set()
            current = None
            for mark, test, _ in marks(lines):
                if mark == "RUN":
                    current = test
                    continue
                current = None
                if mark == "FAILED":
                    done.add(test)
                    self.fail(test, "failed", test_output(lines, test))
            why = f"hung: no output for {TEST_TIMEOUT} s" if status is None else f"stopped the program (exit status {status})"
            if current is None:
                # Nothing was running: the program failed before its first test or after
                # its last. What it had not run cannot run.
                for test in remaining:
                    if test not in done:
                        self.fail(test, f"did not run: the program failed outside any test ({why})", lines)
                return
            done.add(current)
            self.fail(current, why, test_output(lines, current))
            remaining = [t for t in remaining if t not in done]
            if not remaining:
                return
            status, lines, results = self.one_run(self.plain_env, ["--gtest_filter=" + ":".join(remaining)])
            if results is not None:
                failures = [t for t, r in results.items() if r not in ("passed", "skipped")]
                if status == 0 or (status == 1 and failures and not trouble_after_tests(lines)):
                    self.record(results, lines)
                    return
                self.record({t: r for t, r in results.items() if t in failures}, lines)
                self.alone([t for t, r in results.items() if t not in failures], status, lines)
                return

    def alone(self, tests, status, shard_lines):
        """Runs each test alone, to name those that make the program fail on exit."""
        tail = shard_lines[-200:]
        named = 0
        for test in tests:
            status_alone, lines, results = self.one_run(self.plain_env, [f"--gtest_filter={test}"])
            if status_alone == 0 and results and results.get(test) in ("passed", "skipped"):
                (self.passed if results[test] == "passed" else self.skipped).append(test)
            else:
                named += 1
                why = "hung alone" if status_alone is None else f"fails alone (exit status {status_alone})"
                self.fail(test, why, lines)
        if named == 0:
            self.fail(f"{self.title} (exit)", f"the program failed as it exited (exit status {status}), "
                      "though each test passes alone", tail)

    def write(self):
        with open(self.path(".result.json"), "w") as f:
            json.dump({"shard": self.title, "passed": self.passed, "skipped": self.skipped,
                       "failed": self.failed}, f)
        for failure in self.failed:
            print(f"FAILED {failure['name']}: {failure['why']}")
            for line in shown(failure["output"].splitlines(), SHOWN_LINES):
                print("    " + line)
        print(f"{self.title}: {len(self.passed) + len(self.skipped)} passed, {len(self.failed)} failed"
              f" ({self.runs} process{'es' if self.runs > 1 else ''})")
        return 1 if self.failed else 0


def run(program, index, count, results):
    os.makedirs(results, exist_ok=True)
    shard = Shard(os.path.abspath(program), int(index), int(count), results)
    for old in glob.glob(shard.path(".*")):
        os.remove(old)
    shard.run()
    return shard.write()


def shown(lines, count):
    """The lines of a failure worth reading: from a sanitizer's report when there is one
    (its stack comes first, then a long legend), else the end."""
    start = next((i for i, line in enumerate(lines) if SANITIZER_REPORT.search(line)), None)
    if start is None:
        return lines[-count:]
    # The test's RUN line, then the report.
    return lines[:1] + lines[start:start + count - 1]


def tally(results, junit):
    passed, failed = 0, []
    shards_seen = set()
    for path in sorted(glob.glob(os.path.join(results, "*.result.json"))):
        with open(path) as f:
            result = json.load(f)
        shards_seen.add(os.path.basename(path)[:-len(".result.json")])
        passed += len(result["passed"]) + len(result["skipped"])
        failed += result["failed"]
    try:
        cases = ElementTree.parse(junit).getroot().iter("testcase")
    except (OSError, ElementTree.ParseError):
        cases = []
        failed.append({"name": "CTest", "why": f"wrote no report ({junit})", "output": ""})
    for case in cases:
        name = case.get("name", "")
        m = re.match(r"^(\S+_tests)/shard_(\d+)_of_\d+$", name)
        status = case.get("status")
        if m:
            # Its tests are counted from its result file; one that left none is one failure.
            if f"{m.group(1)}.{int(m.group(2)) - 1}" not in shards_seen and status != "disabled":
                failed.append({"name": name, "why": "left no result", "output": case.findtext("system-out") or ""})
            continue
        if status == "disabled":
            continue
        if status == "run" and case.find("failure") is None:
            passed += 1
        elif status == "notrun" and case.find("skipped") is not None:
            passed += 1  # skipped, as a skipped GoogleTest test counts
        else:
            failed.append({"name": name, "why": "failed" if status != "notrun" else "could not run",
                           "output": case.findtext("system-out") or ""})
    print(passed, len(failed))
    detailed = 0
    for failure in failed:
        lines = failure["output"].splitlines()
        if detailed < 3:
            print(f"  {failure['name']} {failure['why']}:")
            for line in shown(lines, SHOWN_LINES // 3):
                print("    " + line)
            detailed += 1
        else:
            print(f"  {failure['name']} {failure['why']}")
    return 0


def main(argv):
    if len(argv) == 6 and argv[1] == "run":
        return run(*argv[2:])
    if len(argv) == 4 and argv[1] == "tally":
        return tally(*argv[2:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
