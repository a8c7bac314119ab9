// Runs random-edit sequences each in a child process, so that a crash, a sanitizer
// report, a leak or a hang is a finding of its sequence and not the end of the run, and
// shrinks a finding to the fewest steps that still show it.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "LeakCheck.h"
#include "RandomEdits.h"

namespace editfuzz {

// How often a command kind ran, changed the score, changed the pending undo step and
// was refused.
struct KindCounts {
    long ran = 0, changed = 0, stepped = 0, refused = 0, undos = 0;
};
using KindTable = std::map<std::string, KindCounts>;

// A line with its numbers and addresses blanked, so that two reports of one fault
// compare equal when only offsets, sizes, addresses or process ids differ.
inline std::string Shape(const std::string& line) {
    std::string out;
    for (size_t i = 0; i < line.size();) {
        if (std::isdigit(static_cast<unsigned char>(line[i]))) {
            while (i < line.size() && std::isxdigit(static_cast<unsigned char>(line[i]))) ++i;
            if (i < line.size() && (line[i] == 'x' || line[i] == 'X'))
                for (++i; i < line.size() && std::isxdigit(static_cast<unsigned char>(line[i]));) ++i;
            out += '#';
        } else {
            out += line[i++];
        }
    }
    return out;
}

// Whether a frame of an allocation's stack is the allocator itself (the tests' hook, an
// operator new, a pool), which every leak shares and so cannot tell leaks apart.
inline bool AllocatorFrame(const std::string& frame) {
    for (const char* part : {"AllocationHook", "operator new", "BlockPool", "BlockArena", "EntryPool"})
        if (frame.find(part) != std::string::npos) return true;
    return false;
}

// The first line of a sanitizer's report in what a child wrote to stderr, and a frame
// after it: what a crash is known by. For a crash the first frame of the engine or the
// test; for a leak the first engine frame of the allocation past the allocator, so that
// one leak is one key whichever command last ran.
inline std::string FirstReportLine(const std::string& err) {
    std::istringstream in(err);
    std::string line, first;
    bool leak = false;
    while (std::getline(in, line)) {
        if (first.empty()) {
            // The leak checker's report opens with its own error line, before the leaks.
            leak = line.find("LeakSanitizer") != std::string::npos || line.find("Direct leak of") != std::string::npos ||
                   line.find("Indirect leak of") != std::string::npos;
            if (leak || line.find("ERROR: ") != std::string::npos || line.find("runtime error:") != std::string::npos) {
                const size_t at = line.find("==", 2);
                first = line.rfind("==", 0) == 0 && at != std::string::npos ? line.substr(at + 2) : line;
                if (line.find("runtime error:") != std::string::npos) return first;
            }
        } else if (line.find(" in ") != std::string::npos && line.find('#') != std::string::npos &&
                   line.find("libsanitizer") == std::string::npos &&
                   (line.find("/src/") != std::string::npos || (!leak && line.find("/tests/") != std::string::npos)) &&
                   !(leak && AllocatorFrame(line))) {
            // The frame: its function, without the address.
            return first + " | " + line.substr(line.find(" in ") + 4);
        }
    }
    return first;
}

struct Outcome {
    enum Kind { Clean, Found, Crashed, Hung } kind = Clean;
    Finding finding;       // for Found
    int lastStep = -1;     // the step under way when the child stopped
    std::string lastCommand;
    std::string report;    // for Crashed: the sanitizer's first report line
    int steps = 0;         // steps begun
    bool ended = false;    // the child ran all its steps (a leak is found after them)
    std::string dropped;   // the checks a narrowed run left out that fired
    uint64_t digest = 0;   // of the score it ended on, when it ran clean
    KindTable kinds;
    std::string Describe() const {
        switch (kind) {
            case Clean: return "nothing found";
            case Found:
                return std::string("check ") + finding.check + " at step " + std::to_string(finding.step) + " (" +
                       finding.command + "): " + finding.message;
            case Crashed:
                return std::string(ended ? "a leak or sanitizer report after the last step" : "crash or sanitizer report") +
                       " at step " + std::to_string(lastStep) + " (" + lastCommand + "): " + report;
            case Hung: return "no end within the time at step " + std::to_string(lastStep) + " (" + lastCommand + ")";
        }
        return "";
    }
    // Whether another outcome shows the same fault: the same check, command and first
    // line of the finding; a crash or a leak by its report's key alone (whichever
    // command ran last); a hang by its command.
    bool Same(const Outcome& o) const {
        if (kind != o.kind || kind == Clean) return false;
        if (kind == Found)
            return finding.check == o.finding.check && finding.command == o.finding.command &&
                   Shape(finding.message) == Shape(o.finding.message);
        if (kind == Hung) return lastCommand == o.lastCommand;
        return Shape(report) == Shape(o.report);
    }
    int FailingStep() const { return kind == Found ? finding.step : lastStep; }
    // Whether the fault shows only after the last step (a leak, or a record alive past
    // the document): no step after the failing one can then be cut.
    bool AfterTheSteps() const { return kind == Found ? finding.check == 'f' : ended; }
};

// Runs the steps in a child process. The child reports each step it begins, what each
// did and its finding through a pipe, and what it writes to stderr (a sanitizer's
// report) through a file; with quiet, that report is not passed on. After its steps the
// child looks for leaks: what a sequence allocated and did not free is a finding.
inline Outcome RunIsolated(const Score& score, const std::vector<Step>& steps, int timeoutSeconds, bool quiet,
                           const char* onlyChecks = nullptr) {
    Outcome out;
    int fds[2];
    FILE* err = std::tmpfile();
    if (!err || pipe(fds) != 0) {
        if (err) std::fclose(err);
        out.kind = Outcome::Crashed;
        out.lastCommand = "pipe";
        return out;
    }
    fflush(stdout);
    fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fileno(err), 2);
        // Each step has the time, counted in the child's own processor time: on a machine
        // busy with other work a step that only waits its turn is no hang, and a long
        // sequence on a score that grows is no hang either. A step that waits on nothing
        // for ten times as long is stopped as well.
        auto allow = [timeoutSeconds] {
            rusage used{};
            getrusage(RUSAGE_SELF, &used);
            const rlim_t cpu = static_cast<rlim_t>(used.ru_utime.tv_sec + used.ru_stime.tv_sec + timeoutSeconds);
            const rlimit limit{cpu, RLIM_INFINITY};
            setrlimit(RLIMIT_CPU, &limit);
            alarm(static_cast<unsigned>(timeoutSeconds) * 10);
        };
        allow();
        auto say = [&](const std::string& line) {
            const std::string s = line + "\n";
            size_t done = 0;
            while (done < s.size()) {
                const ssize_t n = write(fds[1], s.data() + done, s.size() - done);
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
        };
        const Finding f = Run(
            score, steps,
            [&](int step, const std::string& name) {
                allow();
                say("P " + std::to_string(step) + " " + name);
            },
            [&](const StepReport& r) {
                say("R " + std::to_string(r.kind) + " " + std::to_string(r.changed) + std::to_string(r.stepped) +
                    std::to_string(r.refused) + " " + std::to_string(r.undos));
            },
            onlyChecks);
        if (!f.dropped.empty()) say("D " + f.dropped);
        if (f.found) say(std::string("F ") + f.check + " " + std::to_string(f.step) + " " + f.command + "\t" + f.message);
        say("E " + std::to_string(f.digest));
        int code = f.found ? 10 : 0;
        if (!f.found && LeaksNow() != 0) code = 11;
        close(fds[1]);
        _exit(code);
    }
    close(fds[1]);
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::string errText;
    std::rewind(err);
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, err)) > 0;) errText.append(buf, n);
    std::fclose(err);
    const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!quiet && !clean && !errText.empty()) std::fwrite(errText.data(), 1, errText.size(), stderr);
    const auto& commands = Commands();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("P ", 0) == 0) {
            const size_t sp = line.find(' ', 2);
            out.lastStep = std::stoi(line.substr(2, sp - 2));
            out.lastCommand = sp == std::string::npos ? "" : line.substr(sp + 1);
            ++out.steps;
        } else if (line.rfind("R ", 0) == 0) {
            int k = -1;
            char flags[4] = {};
            int undos = 0;
            if (std::sscanf(line.c_str(), "R %d %3s %d", &k, flags, &undos) == 3 && k >= 0 &&
                static_cast<size_t>(k) < commands.size()) {
                KindCounts& n = out.kinds[commands[static_cast<size_t>(k)].name];
                ++n.ran;
                n.changed += flags[0] == '1';
                n.stepped += flags[1] == '1';
                n.refused += flags[2] == '1';
                n.undos += undos;
            }
        } else if (line.rfind("F ", 0) == 0 && line.size() > 4) {
            out.finding.found = true;
            out.finding.check = line[2];
            const size_t sp = line.find(' ', 4);
            const size_t tab = line.find('\t');
            out.finding.step = std::stoi(line.substr(4, sp - 4));
            out.finding.command = line.substr(sp + 1, tab - sp - 1);
            out.finding.message = tab == std::string::npos ? "" : line.substr(tab + 1);
        } else if (line.rfind("D ", 0) == 0) {
            out.dropped = line.substr(2);
        } else if (line.rfind("E ", 0) == 0) {
            out.ended = true;
            out.digest = std::stoull(line.substr(2));
        }
    }
    if (clean)
        out.kind = Outcome::Clean;
    else if (WIFEXITED(status) && WEXITSTATUS(status) == 10 && out.finding.found)
        out.kind = Outcome::Found;
    else if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGALRM))
        out.kind = Outcome::Hung;
    else
        out.kind = Outcome::Crashed;
    if (out.kind == Outcome::Crashed) {
        out.report = FirstReportLine(errText);
        if (out.report.empty())
            out.report = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                             : "exit " + std::to_string(WEXITSTATUS(status));
    }
    return out;
}

// The fewest steps (taken out in chunks, then one at a time) that still show the same
// fault, within a number of tries and of seconds (a hang costs its whole time a try).
inline std::vector<Step> Shrink(const Score& score, std::vector<Step> steps, const Outcome& seen, int timeoutSeconds,
                                int maxTries = 300, const char* onlyChecks = nullptr, int maxSeconds = 900) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(maxSeconds);
    auto more = [&](int tries) { return tries < maxTries && std::chrono::steady_clock::now() < until; };
    auto cut = [](std::vector<Step> v, int failing) {
        if (failing >= 0 && static_cast<size_t>(failing) + 1 < v.size()) v.resize(static_cast<size_t>(failing) + 1);
        return v;
    };
    // A leak shows after the last step: no step can be cut off the end for it.
    if (!seen.AfterTheSteps()) steps = cut(steps, seen.FailingStep());
    int tries = 0;
    size_t chunk = std::max<size_t>(1, steps.size() / 2);
    while (more(tries)) {
        bool progress = false;
        for (size_t i = 0; i < steps.size() && more(tries);) {
            std::vector<Step> candidate;
            for (size_t j = 0; j < steps.size(); ++j)
                if (j < i || j >= i + chunk) candidate.push_back(steps[j]);
            if (candidate.empty()) {
                i += chunk;
                continue;
            }
            ++tries;
            const Outcome o = RunIsolated(score, candidate, timeoutSeconds, true, onlyChecks);
            if (seen.Same(o)) {
                steps = o.AfterTheSteps() ? candidate : cut(candidate, o.FailingStep());
                progress = true;
            } else {
                i += chunk;
            }
        }
        if (!progress) {
            if (chunk == 1) break;
            chunk = std::max<size_t>(1, chunk / 2);
        }
    }
    return steps;
}

// A shrunk case as a row of the regression table: the score, the steps, and the digest
// of the score the steps end on once mended (0 until it is known).
inline std::string Row(const std::string& scoreName, const std::vector<Step>& steps, uint64_t digest = 0) {
    std::ostringstream os;
    os << "{\"" << scoreName << "\", {";
    for (size_t i = 0; i < steps.size(); ++i)
        os << (i ? ", " : "") << "{\"" << steps[i].command << "\", 0x" << std::hex << steps[i].seed << std::dec << "ull"
           << (steps[i].keep ? ", true}" : "}");
    os << "}, 0x" << std::hex << digest << std::dec << "ull}";
    return os.str();
}

}  // namespace editfuzz
