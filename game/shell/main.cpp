// zel: the game program.
#include "game/shell/world.h"

int main(int argc, char** argv) { return zel::game::game_main(argc, argv); }
