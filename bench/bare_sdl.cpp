// The yardstick for start-up: the least an SDL program does to show a first frame off screen.
// It inits video on SDL's off-screen driver, makes a software renderer on a 640x1136 surface,
// clears it once and exits. bench_startup starts it beside the game; it links SDL alone.
#include <SDL2/SDL.h>

int main(int, char**) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    int rc = 1;
    if (r) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderFlush(r);
        rc = 0;
        SDL_DestroyRenderer(r);
    }
    if (surface) SDL_FreeSurface(surface);
    SDL_Quit();
    return rc;
}
