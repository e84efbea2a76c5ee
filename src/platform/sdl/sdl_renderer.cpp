// The SDL2 backend: a window, or an off-screen surface drawn by SDL's software renderer.
// Off screen needs no video driver at all, so screenshots work on a machine with no display.
#include "platform/core/renderer.h"

#include "platform/sdl/png_file.h"
#include "platform/sdl/sdl_painter.h"
#include "platform/sdl/sdl_textures.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>

namespace platform {

namespace {

// One backend for three uses: a window, an off-screen surface, and the null sink, which is off
// screen with _send false. A non-null _window is what the methods test to tell the first from the
// others. In a window each frame goes to the _frame texture and is then copied to the screen; off
// screen the renderer writes straight into _surface.
class sdl_backend final : public renderer {
public:
    // Tears down in reverse order of use: the painter refers to the cache, the cache's textures
    // belong to the renderer, and the renderer draws on the surface or window. The null checks
    // matter because open() also destroys a backend that was only partly set up.
    ~sdl_backend() override {
        _painter.reset();
        _textures.reset();
        if (_frame) SDL_DestroyTexture(_frame);
        if (_sdl) SDL_DestroyRenderer(_sdl);
        if (_surface) SDL_FreeSurface(_surface);
        if (_window) SDL_DestroyWindow(_window);
        if (_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Returns null for an empty size or when SDL refuses. The error is printed before b goes out
    // of scope, since the teardown makes SDL calls of its own that could replace the message.
    static std::unique_ptr<sdl_backend> open(int w, int h, bool offscreen, const std::string& title,
                                             bool send = true) {
        if (w <= 0 || h <= 0) return nullptr;
        std::unique_ptr<sdl_backend> b(new sdl_backend(w, h));
        if (!(offscreen ? b->open_offscreen() : b->open_window(title))) {
            std::cerr << "[render] no " << (offscreen ? "off-screen target" : "window") << ": " << SDL_GetError() << "\n";
            return nullptr;
        }
        b->_send = send;
        b->_textures = std::make_unique<texture_cache>(b->_sdl, true);
        b->_painter = std::make_unique<tree_painter>(b->_sdl, *b->_textures, w, h, send);
        return b;
    }

    void draw(const frame_view& view) override {
        // The floor of 1 keeps a zero content size from dividing by zero. A 640x960 target showing
        // 320x320 content gets sx 2 and sy 3, and texts are rasterised at the larger, 3, so that
        // neither axis has to enlarge them.
        double sx = _width / std::max(1.0, view.content_width), sy = _height / std::max(1.0, view.content_height);
        // zoomStretch: the content area fills the target, each axis on its own.
        affine to_pixels{sx, 0, 0, sy, 0, 0};
        _painter->begin_frame(_frame, std::max(sx, sy));
        const color& bg = view.background;
        if (_send) {
            // SDL clears whatever target is current, so this has to follow begin_frame, which is
            // handed _frame.
            SDL_SetRenderDrawColor(_sdl, to_u8(bg.r), to_u8(bg.g), to_u8(bg.b), 255);
            SDL_RenderClear(_sdl);
        }
        if (view.stage) _painter->paint_tree(*view.stage, to_pixels);
        // Painted after the stage, so it lies on top of it.
        if (view.native_layer) _painter->paint_tree(*view.native_layer, to_pixels);
        _painter->end_frame();
        _textures->end_frame();
        if (_window) {
            // The frame is complete on its texture by now; the null target sends the copy to the
            // window, stretched to its present size.
            SDL_SetRenderTarget(_sdl, nullptr);
            SDL_RenderCopy(_sdl, _frame, nullptr, nullptr);
            SDL_RenderPresent(_sdl);
        } else if (_send) {
            // SDL queues its draw commands, and nothing presents off screen. Without the flush,
            // save_png could read _surface before the drawing reached it.
            SDL_RenderFlush(_sdl);
        }
        _drawn = true;
    }

    size_t texture_bytes() const override { return _textures ? _textures->held().bytes : 0; }

    bool save_png(const std::string& path) override {
        // Before the first draw there is no picture to save.
        if (!_drawn) return false;
        // Off screen the surface already holds the pixels and is written as it is; a window's
        // frame has to be read back into a surface of its own.
        SDL_Surface* shot = _surface;
        if (_window) {
            shot = SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_ARGB8888);
            if (!shot) return false;
            SDL_SetRenderTarget(_sdl, _frame);
            int rc = SDL_RenderReadPixels(_sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch);
            // Back to the window whether or not the read worked, so a failure does not leave
            // _frame as the target.
            SDL_SetRenderTarget(_sdl, nullptr);
            if (rc != 0) {
                SDL_FreeSurface(shot);
                return false;
            }
        }
        // Written beside the file and renamed, so a reader never sees half a picture.
        std::string tmp = path + ".part";
        bool ok = write_png(tmp, shot->w, shot->h, shot->pixels, shot->pitch) && std::rename(tmp.c_str(), path.c_str()) == 0;
        // Covers a failed write and a failed rename alike, so no partial file stays behind.
        if (!ok) std::remove(tmp.c_str());
        // Only the read-back copy is freed here; _surface lives as long as the backend.
        if (shot != _surface) SDL_FreeSurface(shot);
        return ok;
    }

    // Empties SDL's queue without waiting. One event may add no input, one or two, in the order
    // SDL delivered them. Off screen the list is always empty.
    std::vector<window_input> poll(double content_width, double content_height) {
        std::vector<window_input> out;
        if (!_window) return out;
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) translate(ev, content_width, content_height, out);
        return out;
    }

    void wait(int timeout_ms) {
        // Off screen no event can arrive, so this is a plain sleep. A negative timeout counts as
        // 0, since the unsigned conversion would turn it into a very long one.
        if (!_window) return SDL_Delay(static_cast<Uint32>(std::max(0, timeout_ms)));
        SDL_WaitEventTimeout(nullptr, timeout_ms);  // leaves the event for poll
    }

    // SDL_PushEvent copies the event and may be called from another thread, so a loop blocked in
    // wait() can be woken from outside. Off screen it does nothing, and the sleep there runs its
    // full length.
    void wake() {
        if (!_window) return;
        // Any event ends the wait; the translation passes this one over.
        SDL_Event ev{};
        ev.type = SDL_USEREVENT;
        SDL_PushEvent(&ev);
    }

private:
    sdl_backend(int w, int h) : _width(w), _height(h) {}

    // The added half rounds to nearest: 0.5 gives 128, and 1 gives 255.5, cut to 255. The clamp
    // keeps values outside 0 to 1 from wrapping round.
    static uint8_t to_u8(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

    bool open_offscreen() {
        _surface = SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!_surface) return false;
        _sdl = SDL_CreateSoftwareRenderer(_surface);
        return _sdl != nullptr;
    }

    bool open_window(const std::string& title) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        // Set only once the subsystem is up, so the destructor quits exactly what was started
        // here.
        _video = true;
        _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _width, _height,
                                   SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
        if (!_window) return false;
        // Typed text arrives as text events, in the user's own layout and case.
        SDL_StartTextInput();
        // Vsync where the driver has it, so a present waits for the screen instead of tearing;
        // a driver without it still gives a renderer.
        for (Uint32 kind : {SDL_RENDERER_ACCELERATED, SDL_RENDERER_SOFTWARE})
            for (Uint32 sync : {Uint32{SDL_RENDERER_PRESENTVSYNC}, Uint32{0}})
                if (!_sdl) _sdl = SDL_CreateRenderer(_window, -1, kind | sync | SDL_RENDERER_TARGETTEXTURE);
        // Up to four kinds have been tried, hardware before software and each with vsync first;
        // the first that opened was kept.
        if (!_sdl) return false;
        // Frames are drawn on a texture first: screenshots read it back, and masks need targets anyway.
        _frame = SDL_CreateTexture(_sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, _width, _height);
        // The texture keeps its first size while the window can be resized, so the copy to the
        // screen may scale; linear filtering smooths that.
        if (_frame) SDL_SetTextureScaleMode(_frame, SDL_ScaleModeLinear);
        return _frame != nullptr;
    }

    // Window coordinates to content coordinates: the window may have been resized since.
    point to_content(int x, int y, double cw, double ch) const {
        // The frame always fills the whole window, so the window's present size is the right
        // divisor. With content 320 wide, x 100 is content 50 in a 640 wide window and 25 once it
        // is 1280 wide.
        int ww = _width, wh = _height;
        SDL_GetWindowSize(_window, &ww, &wh);
        return {x * cw / std::max(1, ww), y * ch / std::max(1, wh)};
    }

    // Turns one SDL event into inputs appended to out. Whatever has no case here is dropped, the
    // event that wake() pushes among them.
    void translate(const SDL_Event& ev, double cw, double ch, std::vector<window_input>& out) {
        using k = window_input;
        switch (ev.type) {
            case SDL_QUIT: out.push_back({k::quit}); return;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (ev.button.button != SDL_BUTTON_LEFT) return;
                bool down = ev.type == SDL_MOUSEBUTTONDOWN;
                // A release whose press was not seen here is dropped, so "ended" only comes after
                // a "began".
                if (!down && !_mouse_down) return;
                _mouse_down = down;
                point p = to_content(ev.button.x, ev.button.y, cw, ch);
                out.push_back({k::touch, down ? "began" : "ended", p.x, p.y});
                return;
            }
            case SDL_MOUSEMOTION: {
                // Movement counts as touch only while the button is held, as a finger has no
                // hover.
                if (!_mouse_down) return;
                point p = to_content(ev.motion.x, ev.motion.y, cw, ch);
                out.push_back({k::touch, "moved", p.x, p.y});
                return;
            }
            case SDL_TEXTINPUT: {
                window_input in{k::text};
                in.typed = ev.text.text;
                out.push_back(std::move(in));
                return;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (ev.type == SDL_KEYDOWN) {
                    SDL_Keycode sym = ev.key.keysym.sym;
                    // Editing keys give an edit input besides their key input. This comes before
                    // the repeat test on purpose: holding backspace keeps deleting, while the key
                    // itself reports "down" once.
                    if (sym == SDLK_BACKSPACE) out.push_back({k::edit, {}, 0, 0, "backspace"});
                    else if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) out.push_back({k::edit, {}, 0, 0, "return"});
                }
                if (ev.key.repeat) return;
                out.push_back({k::key, ev.type == SDL_KEYDOWN ? "down" : "up", 0, 0, key_name(ev.key.keysym)});
                return;
            }
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Minimising can also bring a focus loss of its own, so focus_lost may arrive
                    // twice in a row.
                    case SDL_WINDOWEVENT_MINIMIZED: out.push_back({k::focus_lost}); return;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: out.push_back({k::focus_gained}); return;
                    case SDL_WINDOWEVENT_RESTORED:
                        // Answers the focus_lost sent on minimising, and asks for a redraw as
                        // well.
                        out.push_back({k::focus_gained});
                        out.push_back({k::exposed});
                        return;
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED: out.push_back({k::exposed}); return;
                    // SDL may also send SDL_QUIT when its last window closes, so quit can arrive
                    // more than once.
                    case SDL_WINDOWEVENT_CLOSE: out.push_back({k::quit}); return;
                    default: return;
                }
            default: return;
        }
    }

    static std::string key_name(const SDL_Keysym& ks) {
        // Escape stands in for the phone's hardware back key.
        if (ks.sym == SDLK_ESCAPE || ks.scancode == SDL_SCANCODE_AC_BACK) return "back";
        std::string name = SDL_GetKeyName(ks.sym);
        // Names come out in lower case, "A" as "a" and "Left Shift" as "left shift". The unsigned
        // char parameter matters: tolower is undefined for negative values, which bytes of a
        // non-ASCII name can be.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        return name;
    }

    // The size of the frame in pixels, fixed at opening; resizing the window does not change it.
    int _width, _height;
    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr;  // off screen: the frame itself
    SDL_Renderer* _sdl = nullptr;
    SDL_Texture* _frame = nullptr;  // window: the frame, kept for screenshots
    std::unique_ptr<texture_cache> _textures;
    std::unique_ptr<tree_painter> _painter;
    bool _video = false;
    bool _send = true;  // false: the null sink
    bool _drawn = false;
    // Left button held, as tracked by translate().
    bool _mouse_down = false;
};

}  // namespace

// Null when the window or surface could not be set up, so the result has to be checked.
std::unique_ptr<renderer> make_sdl_renderer(int pixel_width, int pixel_height, bool offscreen,
                                            const std::string& title) {
    return sdl_backend::open(pixel_width, pixel_height, offscreen, title);
}

// Frames are walked and batched as usual but not drawn, which leaves the rasteriser out of a
// timing.
std::unique_ptr<renderer> make_null_sink_renderer(int pixel_width, int pixel_height) {
    return sdl_backend::open(pixel_width, pixel_height, true, "", false);
}

// The window calls accept any renderer; one that is not this backend gives no input, and waiting
// on it returns at once.
std::vector<window_input> poll_window(renderer& r, double content_width, double content_height) {
    if (auto* b = dynamic_cast<sdl_backend*>(&r)) return b->poll(content_width, content_height);
    return {};
}

void wait_window(renderer& r, int timeout_ms) {
    if (auto* b = dynamic_cast<sdl_backend*>(&r)) b->wait(timeout_ms);
}

void wake_window(renderer& r) {
    if (auto* b = dynamic_cast<sdl_backend*>(&r)) b->wake();
}

}  // namespace platform
