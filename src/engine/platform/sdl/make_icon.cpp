// Rasterises the web page's SVG icon to the PNG sizes home screens ask for, with the same SVG renderer the
// game uses (SDL2_image's). Built for node with the web toolchain and run during the web build:
//   node make_icon.js icon.svg 192 icon-192.png
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: make_icon ICON.svg SIZE OUT.png\n");
    return 1;
  }
  int size = atoi(argv[2]);
  SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
  SDL_Surface* picture = in ? IMG_LoadSizedSVG_RW(in, size, size) : nullptr;
  if (!picture || IMG_SavePNG(picture, argv[3]) != 0) {
    fprintf(stderr, "make_icon: %s: %s\n", argv[1], SDL_GetError());
    return 1;
  }
  SDL_FreeSurface(picture);
  if (in) SDL_RWclose(in);
  return 0;
}
