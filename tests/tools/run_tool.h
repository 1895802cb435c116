/*
 * A shell command line is built from separately quoted words and run through popen. Standard
 * output is read from the pipe until it ends, while standard error goes to a file in a scratch
 * folder and is read back after pclose. Keeping the two streams apart lets a test check each one
 * alone.
 */
#pragma once

// Runs the slidora-stage program and collects what it says.

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/core/board_fixture.h"

namespace slidora::testing {

// A status of -1 means the command did not start or did not exit normally; otherwise it is the
// shell's exit code.
struct ToolRun {
    int status = -1;
    std::string out, err;
    std::vector<std::string> errLines() const {
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < err.size()) {
            const std::size_t end = err.find('\n', start);
            // Without a further line break the length wraps to a huge number and substr stops at
            // the end of the text. "a\nb" and "a\nb\n" both give two lines.
            lines.push_back(err.substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return lines;
    }
};

inline std::string shellQuote(const std::string& word) {
    std::string q = "'";
    // A single quote cannot stand inside single quotes, so each one closes the quoting, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// stdinFile, when given, is piped into the tool. A tool that hangs is killed after a minute.
inline ToolRun runTool(const std::vector<std::string>& args, const std::string& stdinFile = "") {
    TempDir scratch;
    const std::string errPath = (scratch.path() / "stderr").string();
    std::string command = stdinFile.empty() ? std::string() : "cat " + shellQuote(stdinFile) + " | ";
    command += "timeout -s KILL 60 " + shellQuote(SLIDORA_STAGE_TOOL);
    for (const auto& a : args) {
        command += ' ';
        command += shellQuote(a);
    }
    command += " 2>";
    command += shellQuote(errPath);
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.err = readFile(errPath);
    return run;
}

}  // namespace slidora::testing
