#include "platform/services/snapshot.h"

#include "platform/sdl/sdl_painter.h"
#include "platform/sdl/sdl_textures.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

namespace {

constexpr int max_side = 4096;

// Where the object's own transform starts from: its parent's content space.
affine parent_space(const display_object& obj) {
    const group* p = obj.parent();
    if (!p) return {};
    point o = p->child_origin();
    return p->content_transform() * affine{1, 0, 0, 1, o.x, o.y};
}

// The painter walks groups only; a single shape or picture is drawn through its parent
// with the siblings held invisible for the one synchronous draw, then put back.
void paint_alone(tree_painter& painter, const display_object& obj, const affine& shift) {
    if (obj.kind() == node_kind::group || obj.kind() == node_kind::container) {
        painter.paint_tree(static_cast<const group&>(obj), shift * parent_space(obj));
        return;
    }
    group* p = obj.parent();
    if (!p) return;
    std::vector<std::pair<display_object*, bool>> held;
    for (auto& c : p->children())
        if (c.get() != &obj) held.emplace_back(c.get(), std::exchange(c->visible, false));
    painter.paint_tree(*p, shift * parent_space(*p));
    for (auto& [c, was] : held) c->visible = was;
}

}  // namespace

bool save_object_png(const display_object& obj, const std::string& path) {
    box b = obj.content_bounds();
    if (b.empty()) return false;
    int w = static_cast<int>(std::ceil(b.width())), h = static_cast<int>(std::ceil(b.height()));
    // An object spread far off screen would ask for a picture no share takes.
    if (w <= 0 || h <= 0 || w > max_side || h > max_side) return false;
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
    if (!surface) return false;
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface.get());
    if (!sdl) return false;
    {
        texture_cache textures(sdl);
        tree_painter painter(sdl, textures, w, h);
        painter.begin_frame(nullptr, 1);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
        SDL_RenderClear(sdl);
        paint_alone(painter, obj, affine{1, 0, 0, 1, -b.x_min, -b.y_min});
        painter.end_frame();
        SDL_RenderFlush(sdl);
    }
    SDL_DestroyRenderer(sdl);
    std::string tmp = path + ".part";
    bool ok = IMG_SavePNG(surface.get(), tmp.c_str()) == 0 && std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(tmp.c_str());
    return ok;
}

}  // namespace platform
