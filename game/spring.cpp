#include "game/game.h"

namespace slidora {

void Game::SpringJump() {}

}  // namespace slidora
