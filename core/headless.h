#pragma once

namespace slidora {

// How a game stands after a move, as headless play and the solver report it.
enum class PlayResult { Playing, Success, Failure };

}  // namespace slidora
