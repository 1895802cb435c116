#pragma once

#include <string>
#include <vector>

// Each command takes the arguments after its name and returns the program's exit status:
// 0 done, 1 a stage or file the game cannot use, 2 a usage error.
namespace slidora::tool {

int runAudit(const std::vector<std::string>& args);
int runCheck(const std::vector<std::string>& args);
int runCode(const std::vector<std::string>& args);
int runDecode(const std::vector<std::string>& args);
int runGenerate(const std::vector<std::string>& args);
int runPlay(const std::vector<std::string>& args);
int runReindex(const std::vector<std::string>& args);
int runRender(const std::vector<std::string>& args);
int runSolve(const std::vector<std::string>& args);
int runStats(const std::vector<std::string>& args);

}  // namespace slidora::tool
