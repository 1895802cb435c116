#pragma once

#include <string>
#include <vector>

namespace slidora::tool {

// slidora-stage render STAGE OUT.png: the play screen as the game shows it right after the stage
// is started, written as a 640 x 481 PNG. 0 done, 1 a stage or file that cannot be used, 2 usage.
// --at-rest: the screen once the start delay is over, as the game waits for the first direction,
// with the rule the stage brings (its line in the index beside it) in the speech box.
int runRender(const std::vector<std::string>& args);

}  // namespace slidora::tool
