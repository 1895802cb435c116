#pragma once

// A stage as a short text to paste into a chat or a mail, or to put in a link: "SL1" (the code's
// form, version 1), then the board and optionally a route, packed and checked by a CRC-32. The
// letters are those of Crockford's base 32 (digits and capitals without I, L, O, U), so nothing a
// chat or mail program changes matters: case, spaces, line breaks and dashes are ignored when
// reading, and O, I and L read as 0, 1 and 1. The best score is the receiver's own, and no code
// carries one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "stage/stage_file.h"

namespace slidora {

// What a code told, or why it was refused.
enum class StageCodeProblem {
    None,
    NotACode,        // no "SL" code at all
    UnknownVersion,  // a code of another form, from a newer game
    Damaged,         // the checksum or the packing does not match: a letter was changed
    Truncated,       // the end of the code is missing
    BoardInvalid,    // a board no game can be played on (no start, no stove)
};

struct SharedStage {
    StageData stage;    // the board; no best score
    std::string route;  // the moves (letters U D L R) the code carries; empty for none
};

// The code of a stage's board as the game plays it (a cell that is not a digit is floor), with the
// route when one is given. Letters of route other than U D L R are left out, and so is a route of
// more than 100000 moves.
std::string encodeStageCode(const StageData& stage, std::string_view route = {});

// Reads a code as typed, pasted or sent in a link (what follows "#stage=" when a link is given).
// On refusal error holds one line for the player and problem, when given, what kind it was.
std::optional<SharedStage> decodeStageCode(std::string_view text, std::string* error,
                                           StageCodeProblem* problem = nullptr);

// The checksum of the board alone, as 8 hexadecimal digits: the same board always has the same name.
std::string boardChecksum(const StageData& stage);
// The file name a stage from a code is kept under in the player's stages folder.
std::string keptStageFileName(const StageData& stage);
// What a stage file from a code holds: the board, no best score yet.
std::string codedStageFileContent(const StageData& stage);

// Keeps a stage from a code in a folder under keptStageFileName, never over anything: a file of that
// name with the same board is the stage kept before (nothing is written), one with another board
// leaves the name to it and the stage takes the next free "-2", "-3", ...
struct KeptStage {
    bool ok = false;
    bool keptBefore = false;  // the same board was there already
    std::string path;         // the file that holds the stage now
    std::string message;      // why it failed, for the player
};
KeptStage keepCodedStage(const std::string& folder, const StageData& stage);

}  // namespace slidora
