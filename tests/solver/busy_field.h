#pragma once

// Ice strewn with pillars, bottles and snowmen by a fixed pattern: far too many games to weigh
// within a small bound or a second.

#include <string>
#include <vector>

namespace slidora::testing {

inline std::vector<std::string> busyField() {
    std::vector<std::string> rows = {""};
    for (int row = 1; row < 21; ++row) {
        std::string line = "#";
        for (int column = 1; column < 21; ++column)
            line += (row * 7 + column * 3) % 11 == 0 ? '#' : (row + column) % 5 == 0 ? 'b' : (row * column) % 13 == 0 ? 'm' : '.';
        rows.push_back(line + "#");
    }
    rows[1][1] = '@';
    rows[20][20] = 'S';
    return rows;
}

}  // namespace slidora::testing
