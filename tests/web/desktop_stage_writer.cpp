// desktop-stage-writer STAGE MOVES: plays MOVES on the stage file as the desktop plays a game and
// lets the game write its best score into the file, as the desktop does at a game's end.
#include <iostream>

#include "stage/play_moves.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: desktop-stage-writer STAGE MOVES\n";
        return 2;
    }
    std::string error;
    const auto report = slidora::playMoves(argv[1], argv[2], true, &error);
    if (!report) {
        std::cerr << "desktop-stage-writer: " << error << '\n';
        return 1;
    }
    for (const std::string& problem : report->errors) std::cerr << "desktop-stage-writer: " << problem << '\n';
    return report->errors.empty() && report->newBest ? 0 : 1;
}
