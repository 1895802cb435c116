#pragma once

#include <string>
#include <vector>

namespace slidora::tool {

// slidora-stage render STAGE OUT.png: the play screen as the game shows it right after the stage
// is started, written as a 640 x 481 PNG. 0 done, 1 a stage or file that cannot be used, 2 usage.
int runRender(const std::vector<std::string>& args);

}  // namespace slidora::tool
