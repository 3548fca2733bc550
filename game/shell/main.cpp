// zel: the game program.
#include "game/shell/world.h"

int main(int argc, char** argv) { return zg::game_main(argc, argv); }
