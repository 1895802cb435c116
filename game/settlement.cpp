#include "game/game.h"

namespace slidora {

void Game::SettleSuccess() {}
void Game::GameOver() {}

}  // namespace slidora
