#include "game/game.h"

namespace slidora {

void Game::MoveHero() {}

}  // namespace slidora
