// Runs random-edit sequences each in a child process, so that a crash, a sanitizer
// report or a hang is a finding of its sequence and not the end of the run, and shrinks
// a finding to the fewest steps that still show it.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "RandomEdits.h"

namespace editfuzz {

struct Outcome {
    enum Kind { Clean, Found, Crashed, Hung } kind = Clean;
    Finding finding;       // for Found
    int lastStep = -1;     // the step under way when the child stopped
    std::string lastCommand;
    int steps = 0;         // steps begun
    std::string Describe() const {
        switch (kind) {
            case Clean: return "nothing found";
            case Found:
                return std::string("check ") + finding.check + " at step " + std::to_string(finding.step) + " (" +
                       finding.command + "): " + finding.message;
            case Crashed:
                return "crash or sanitizer report at step " + std::to_string(lastStep) + " (" + lastCommand + ")";
            case Hung: return "no end within the time at step " + std::to_string(lastStep) + " (" + lastCommand + ")";
        }
        return "";
    }
    // Whether another outcome shows the same fault: the same kind of finding at the
    // same command.
    bool Same(const Outcome& o) const {
        if (kind != o.kind || kind == Clean) return false;
        if (kind == Found) return finding.check == o.finding.check && finding.command == o.finding.command;
        return lastCommand == o.lastCommand;
    }
    int FailingStep() const { return kind == Found ? finding.step : lastStep; }
};

// Runs the steps in a child process. The child reports each step it begins and its
// finding through a pipe; with quiet, what it writes to stderr (a sanitizer's report)
// goes nowhere.
inline Outcome RunIsolated(const Score& score, const std::vector<Step>& steps, int timeoutSeconds, bool quiet) {
    Outcome out;
    int fds[2];
    if (pipe(fds) != 0) {
        out.kind = Outcome::Crashed;
        out.lastCommand = "pipe";
        return out;
    }
    fflush(stdout);
    fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (quiet) {
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, 2);
        }
        alarm(static_cast<unsigned>(timeoutSeconds));
        auto say = [&](const std::string& line) {
            const std::string s = line + "\n";
            size_t done = 0;
            while (done < s.size()) {
                const ssize_t n = write(fds[1], s.data() + done, s.size() - done);
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
        };
        const Finding f = Run(score, steps, [&](int step, const std::string& name) {
            say("P " + std::to_string(step) + " " + name);
        });
        if (f.found) say(std::string("F ") + f.check + " " + std::to_string(f.step) + " " + f.command + "\t" + f.message);
        close(fds[1]);
        _exit(f.found ? 10 : 0);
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
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("P ", 0) == 0) {
            const size_t sp = line.find(' ', 2);
            out.lastStep = std::stoi(line.substr(2, sp - 2));
            out.lastCommand = sp == std::string::npos ? "" : line.substr(sp + 1);
            ++out.steps;
        } else if (line.rfind("F ", 0) == 0 && line.size() > 4) {
            out.finding.found = true;
            out.finding.check = line[2];
            const size_t sp = line.find(' ', 4);
            const size_t tab = line.find('\t');
            out.finding.step = std::stoi(line.substr(4, sp - 4));
            out.finding.command = line.substr(sp + 1, tab - sp - 1);
            out.finding.message = tab == std::string::npos ? "" : line.substr(tab + 1);
        }
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        out.kind = Outcome::Clean;
    else if (WIFEXITED(status) && WEXITSTATUS(status) == 10 && out.finding.found)
        out.kind = Outcome::Found;
    else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        out.kind = Outcome::Hung;
    else
        out.kind = Outcome::Crashed;
    return out;
}

// The fewest steps (taken out in chunks, then one at a time) that still show the same
// fault, within a number of tries.
inline std::vector<Step> Shrink(const Score& score, std::vector<Step> steps, const Outcome& seen, int timeoutSeconds,
                                int maxTries = 300) {
    auto cut = [](std::vector<Step> v, int failing) {
        if (failing >= 0 && static_cast<size_t>(failing) + 1 < v.size()) v.resize(static_cast<size_t>(failing) + 1);
        return v;
    };
    steps = cut(steps, seen.FailingStep());
    int tries = 0;
    size_t chunk = std::max<size_t>(1, steps.size() / 2);
    while (tries < maxTries) {
        bool progress = false;
        for (size_t i = 0; i < steps.size() && tries < maxTries;) {
            std::vector<Step> candidate;
            for (size_t j = 0; j < steps.size(); ++j)
                if (j < i || j >= i + chunk) candidate.push_back(steps[j]);
            if (candidate.empty()) {
                i += chunk;
                continue;
            }
            ++tries;
            const Outcome o = RunIsolated(score, candidate, timeoutSeconds, true);
            if (seen.Same(o)) {
                steps = cut(candidate, o.FailingStep());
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

// A shrunk case as a row of the regression table.
inline std::string Row(const std::string& scoreName, const std::vector<Step>& steps) {
    std::ostringstream os;
    os << "{\"" << scoreName << "\", {";
    for (size_t i = 0; i < steps.size(); ++i)
        os << (i ? ", " : "") << "{\"" << steps[i].command << "\", 0x" << std::hex << steps[i].seed << std::dec << "ull}";
    os << "}}";
    return os.str();
}

}  // namespace editfuzz
