/* The yardstick of the start-up benchmark (bench_game): a bare SDL2
   program that does what the game's start-up must at least do, the same
   hidden 640 x 400 window on SDL's dummy drivers of headless runs, and
   then stops itself (SIGSTOP) for the benchmark to time it and count the
   shared objects it has mapped. */
#include <SDL.h>
#include <signal.h>

int main(void) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("zel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 400,
                                          SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return 1;
    raise(SIGSTOP);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
