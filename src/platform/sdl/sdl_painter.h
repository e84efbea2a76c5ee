#pragma once
// Walks a display tree and draws it with one SDL renderer. Every node's transform is
// built from its parent's exactly as content_transform() builds it, so what is drawn is
// where hit testing looks. Shapes and pictures go out as batched triangles; clipping
// containers set the clip rectangle, and masks (and rotated clips) draw into layers.
#include "platform/core/display_object.h"
#include "platform/sdl/sdl_textures.h"

#include <SDL2/SDL.h>

#include <array>
#include <vector>

namespace platform {

class tree_painter {
public:
    // send false: every batch is built and every texture looked up, but nothing is drawn
    // (what the loop pays for a frame, the rasteriser left out).
    tree_painter(SDL_Renderer* r, texture_cache& textures, int pixel_width, int pixel_height, bool send = true);
    ~tree_painter();
    tree_painter(const tree_painter&) = delete;
    tree_painter& operator=(const tree_painter&) = delete;

    // target: the texture the frame is drawn on, null for the renderer's own surface.
    // raster_scale: pixels per content unit, the size texts are rasterised at.
    void begin_frame(SDL_Texture* target, double raster_scale);
    void paint_tree(const group& root, const affine& content_to_pixels);
    void end_frame();

private:
    struct layer {
        SDL_Texture* color = nullptr;     // the layer's drawing
        SDL_Texture* coverage = nullptr;  // grey: how much of it shows
        SDL_Texture* upload = nullptr;    // the two combined, drawn back
    };
    // What limits a layer: a quad of `area` under `m`, white or the grey of a mask picture.
    struct coverage_quad {
        const sdl_texture* mask = nullptr;
        affine m;
        box area;
    };

    void paint(const display_object& o, const affine& parent, float alpha);
    void paint_node(const display_object& o, const affine& m, float alpha, blend_mode blend);
    void paint_children(const group& g, const affine& m, float alpha);
    void paint_container(const container& c, const affine& m, float alpha, blend_mode blend);
    void paint_rect(const rect& r, const affine& m, float alpha, blend_mode blend);
    void paint_line(const line& l, const affine& m, float alpha, blend_mode blend);
    void paint_image(const image& img, const affine& m, float alpha, blend_mode blend);
    void paint_text(const text& t, const affine& m, float alpha, blend_mode blend);
    void paint_emitter(const emitter& e, const affine& m, float alpha, blend_mode blend);
    void paint_masked(const display_object& o, const affine& m, float alpha);
    // Draws the object (or only a container's children) into a layer, keeps what the
    // coverage quad shows, and draws that back with the object's blend mode.
    void paint_layered(const display_object& o, const affine& m, float alpha, const coverage_quad& cover,
                       box pixel_area, bool children_only);

    // Batching: consecutive triangles of one texture and blend mode go out as one call.
    void quad(SDL_Texture* tex, blend_mode blend, const affine& m, const box& b, float u0, float v0, float u1,
              float v1, SDL_Color c);
    void polygon_fan(blend_mode blend, const affine& m, const std::vector<point>& outline, SDL_Color c);
    void ring(blend_mode blend, const affine& m, const std::vector<point>& outer, const std::vector<point>& inner,
              SDL_Color c);
    void use_batch(SDL_Texture* tex, blend_mode blend);
    void flush();

    void push_clip(const SDL_Rect& r);
    void pop_clip();
    void apply_clip();
    void use_target(SDL_Texture* t);
    layer* layer_at(size_t depth);

    SDL_Renderer* _r;
    texture_cache& _textures;
    int _width, _height;
    bool _send;
    double _raster_scale = 1;
    SDL_Texture* _target = nullptr;
    std::vector<SDL_Rect> _clips;
    // Fixed, so a layer stays where it is while the layers inside it are made.
    static constexpr size_t max_layers = 4;  // masks nested deeper are drawn unmasked
    std::array<layer, max_layers> _layers{};
    size_t _depth = 0;  // layers in use

    SDL_Texture* _batch_tex = nullptr;
    blend_mode _batch_blend = blend_mode::normal;
    std::vector<SDL_Vertex> _verts;
    std::vector<int> _indices;
    std::vector<SDL_Vertex> _unshared;
    std::vector<point> _outline, _inner;  // reused by shapes
    std::vector<uint32_t> _layer_px, _cover_px;
};

}  // namespace platform
