// zel: the game program.
#include "game/shell/shell.h"

int main(int argc, char** argv) { return zg::game_main(argc, argv); }
