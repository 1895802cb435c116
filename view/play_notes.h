#pragma once

#include "solver/advice_answers.h"
#include "stage/stage_index.h"
#include "platform/language.h"
#include "view/frames.h"

namespace slidora {

// The notes the speech box shows while the game waits for a direction, in the player's language.
PlayNotes hintNotes(const Hint& hint);  // the answer, with the arrow on the hero for a slide
PlayNotes thinkingNotes();              // a hint asked for before its answer is known
// No slide from here reaches the stove any more; atStart: nothing has been slid (or all is taken back),
// so the stage itself cannot be cleared.
PlayNotes stoveOutOfReachNotes(bool atStart);
// The stove is out of reach, and a crush from here scores the best the stage allows: said plainly.
PlayNotes sacrificeNotes(std::int32_t score);
// The rule a shipped stage brings, for the speech box as a game on it starts: its index line's note in
// the language, lines split at '|', two at most; empty for a stage that brings none.
PlayNotes teachingNotes(const StageIndexEntry& stage, Language language);

}  // namespace slidora
