// Frame cost: 2,000 pictures moving every frame, drawn off screen on a 640 x 1136 target by
// the display-tree renderer, against the same pictures drawn with plain SDL calls on the
// same kind of target. The tree's cost over the plain calls is what the renderer adds:
// the walk, the transforms, the texture look-ups and the batching. The null-sink runs give
// that part alone (every batch built, nothing rasterised), for the pictures and for a screen
// of texts, whose textures are looked up by what they show.
#include "platform/core/renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Both sides of the comparison use these numbers: they size the tree's target and the plain
// surface, and place() wraps positions at them.
constexpr int target_width = 640, target_height = 1136;
constexpr int picture_count = 2000;

// Width and height are kept beside the path because the plain variants work out their own
// rectangles and corners; the tree is given the path alone.
struct picture_file {
    std::string path;
    int width, height;
};

// A few distinct pictures with transparent corners, as game sprites have.
const std::vector<picture_file>& pictures() {
    // The lambda runs on the first call only, so the pictures are drawn and saved once, and later
    // calls return the same list. Each benchmark makes that first call before its timed loop.
    static const std::vector<picture_file> files = [] {
        auto dir = std::filesystem::temp_directory_path() / "kx_bench_frame";
        std::filesystem::create_directories(dir);
        std::vector<picture_file> out;
        const int sizes[][2] = {{32, 32}, {48, 48}, {24, 40}, {64, 32}};
        const uint8_t tints[][3] = {{220, 60, 60}, {60, 200, 90}, {70, 110, 230}, {240, 200, 50}};
        for (int k = 0; k < 4; ++k) {
            int w = sizes[k][0], h = sizes[k][1];
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5;
                    // dx and dy run from -0.5 to 0.5 across the picture, so 0.25 is the squared
                    // radius of the ellipse that fills it. In the 32 x 32 picture, pixel (0, 0)
                    // gives about 0.47 and is transparent; pixel (16, 0) gives about 0.235 and is
                    // opaque.
                    uint8_t a = dx * dx + dy * dy < 0.25 ? 255 : 0;
                    // Rows lie `pitch` bytes apart, which may be more than w * 4. The RGBA32
                    // format fixes the byte order in memory as red, green, blue, alpha, so p[0] to
                    // p[3] hold on any byte order.
                    auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                    p[0] = tints[k][0];
                    p[1] = tints[k][1];
                    // Blue rises from left to right: for the first picture, tint 60 at x = 16 of
                    // 32 gives 30.
                    p[2] = static_cast<uint8_t>(tints[k][2] * x / w);
                    p[3] = a;
                }
            std::string path = (dir / ("pic" + std::to_string(k) + ".png")).string();
            IMG_SavePNG(s, path.c_str());
            SDL_FreeSurface(s);
            out.push_back({path, w, h});
        }
        return out;
    }();
    return files;
}

// Where picture i stands in frame f: every picture moves and turns every frame.
struct placement {
    double x, y, rotation;
};
placement place(int i, int64_t f) {
    // The result depends on i and f alone, so every variant draws the same scene in the same frame
    // number. Picture 100 in frame 10 has x = 3760 mod 640 = 560, y = 9190 mod 1136 = 102 and
    // rotation = 750 mod 360 = 30 degrees.
    return {std::fmod(i * 37.3 + f * 3.0, target_width), std::fmod(i * 91.7 + f * 2.0, target_height),
            std::fmod(i * 7.0 + f * 5.0, 360.0)};
}

// Draws the stage at every iteration, each object moved first (and turned, when asked).
void draw_moving(benchmark::State& state, platform::renderer& r, const platform::group& stage,
                 const std::vector<platform::display_object*>& moving, bool turn) {
    platform::frame_view view;
    view.stage = &stage;
    view.content_width = target_width;
    view.content_height = target_height;
    int64_t frame = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < moving.size(); ++i) {
            placement p = place(static_cast<int>(i), frame);
            moving[i]->x = p.x;
            moving[i]->y = p.y;
            if (turn) moving[i]->rotation = p.rotation;
        }
        r.draw(view);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(moving.size()));
}

void bm_tree(benchmark::State& state, bool null_sink) {
    auto r = null_sink ? platform::make_null_sink_renderer(target_width, target_height)
                       : platform::make_sdl_renderer(target_width, target_height, true, "");
    if (!r) {
        state.SkipWithError("no off-screen renderer");
        return;
    }
    auto stage = std::make_shared<platform::group>();
    std::vector<platform::display_object*> images;
    for (int i = 0; i < picture_count; ++i)
        images.push_back(stage->make<platform::image>(pictures()[i % pictures().size()].path).get());
    draw_moving(state, *r, *stage, images, true);
}

// 300 labels of a few words (keys, counters, captions), every one moving every frame.
void bm_texts_null_sink(benchmark::State& state) {
    constexpr int label_count = 300;
    auto r = platform::make_null_sink_renderer(target_width, target_height);
    if (!r) {
        state.SkipWithError("no renderer");
        return;
    }
    auto stage = std::make_shared<platform::group>();
    std::vector<platform::display_object*> labels;
    for (int i = 0; i < label_count; ++i) {
        platform::text_style st;
        st.size = 18 + i % 5 * 4;
        st.box_width = i % 3 ? 0 : 200;
        st.align = static_cast<platform::text_align>(i % 3);
        labels.push_back(stage->make<platform::text>("Label " + std::to_string(i % 60) + " of the screen", st).get());
    }
    draw_moving(state, *r, *stage, labels, false);
}

// The plain calls: the same pictures, positions and target, straight to SDL.
class plain_target {
public:
    // A failure leaves the renderer null and the texture list empty. Callers must test renderer()
    // before they use texture(), which divides by the list's size.
    plain_target() {
        _surface = SDL_CreateRGBSurfaceWithFormat(0, target_width, target_height, 32, SDL_PIXELFORMAT_ARGB8888);
        _r = _surface ? SDL_CreateSoftwareRenderer(_surface) : nullptr;
        if (!_r) return;
        for (auto& p : pictures()) {
            SDL_Surface* s = IMG_Load(p.path.c_str());
            SDL_Texture* t = SDL_CreateTextureFromSurface(_r, s);
            SDL_FreeSurface(s);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            // Without blending, the pictures' transparent corners would be painted as solid
            // colour.
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            _textures.push_back(t);
        }
    }
    ~plain_target() {
        // The order matters: textures belong to the renderer, and the renderer draws into the
        // surface, so the surface goes last.
        for (auto* t : _textures) SDL_DestroyTexture(t);
        if (_r) SDL_DestroyRenderer(_r);
        if (_surface) SDL_FreeSurface(_surface);
    }
    SDL_Renderer* renderer() const { return _r; }
    SDL_Texture* texture(int i) const { return _textures[i % _textures.size()]; }
    void clear() {
        SDL_SetRenderDrawColor(_r, 0, 0, 0, 255);
        SDL_RenderClear(_r);
    }

private:
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _r = nullptr;
    std::vector<SDL_Texture*> _textures;
};

void bm_plain_copy_ex(benchmark::State& state) {
    plain_target t;
    if (!t.renderer()) {
        state.SkipWithError("no software renderer");
        return;
    }
    int64_t frame = 0;
    for (auto _ : state) {
        t.clear();
        for (int i = 0; i < picture_count; ++i) {
            placement p = place(i, frame);
            const auto& pic = pictures()[i % pictures().size()];
            // The placement is the picture's centre, and a null centre makes SDL turn the picture
            // about the middle of `dst`. A 32 x 32 picture placed at (560, 102) gets a rectangle
            // starting at (544, 86).
            SDL_FRect dst{static_cast<float>(p.x - pic.width / 2.0), static_cast<float>(p.y - pic.height / 2.0),
                          static_cast<float>(pic.width), static_cast<float>(pic.height)};
            SDL_RenderCopyExF(t.renderer(), t.texture(i), nullptr, &dst, p.rotation, nullptr, SDL_FLIP_NONE);
        }
        // SDL may queue draw calls; the flush makes this frame's drawing happen inside its own
        // iteration.
        SDL_RenderFlush(t.renderer());
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * picture_count);
}

// The primitive the tree renderer itself draws with, one call a picture: what the tree
// costs beyond its own choice of SDL call.
void bm_plain_geometry(benchmark::State& state) {
    plain_target t;
    if (!t.renderer()) {
        state.SkipWithError("no software renderer");
        return;
    }
    int64_t frame = 0;
    // Two triangles sharing the diagonal from corner 0 to corner 2. The corners below go top left,
    // top right, bottom right, bottom left, and must keep that order.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (auto _ : state) {
        t.clear();
        for (int i = 0; i < picture_count; ++i) {
            placement p = place(i, frame);
            const auto& pic = pictures()[i % pictures().size()];
            // The corners are turned by hand about the centre. At 90 degrees cs is 0 and sn is 1,
            // so corner (-16, -16) lands at (16, -16): clockwise, as y grows downwards.
            double r = p.rotation * M_PI / 180, cs = std::cos(r), sn = std::sin(r);
            double hw = pic.width / 2.0, hh = pic.height / 2.0;
            const double lx[4] = {-hw, hw, hw, -hw}, ly[4] = {-hh, -hh, hh, hh};
            const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
            SDL_Vertex vs[4];
            for (int k = 0; k < 4; ++k)
                vs[k] = {{static_cast<float>(p.x + cs * lx[k] - sn * ly[k]), static_cast<float>(p.y + sn * lx[k] + cs * ly[k])},
                         {255, 255, 255, 255},
                         {u[k], v[k]}};
            SDL_RenderGeometry(t.renderer(), t.texture(i), vs, 4, indices, 6);
        }
        SDL_RenderFlush(t.renderer());
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * picture_count);
}

BENCHMARK_CAPTURE(bm_tree, drawn, false)->Name("tree_2000_moving_images")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(bm_tree, null_sink, true)
    ->Name("tree_2000_moving_images_null_sink")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(bm_texts_null_sink)->Name("tree_300_moving_texts_null_sink")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(bm_plain_copy_ex)->Name("plain_sdl_copy_ex_2000")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(bm_plain_geometry)->Name("plain_sdl_geometry_2000")->Unit(benchmark::kMillisecond)->UseRealTime();

// The console report, and the ratios of the tree to each plain variant once all have run.
class ratio_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Aggregates and failed runs are left out. A second run under the same name replaces the
        // first.
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                _ms[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto tree = _ms.find("tree_2000_moving_images/real_time");
        // A command-line filter can leave any of the three out; a ratio is printed only when both
        // of its times exist. Times of 12 ms and 10 ms print 1.200.
        if (tree == _ms.end()) return;
        for (const char* plain : {"plain_sdl_copy_ex_2000/real_time", "plain_sdl_geometry_2000/real_time"}) {
            auto it = _ms.find(plain);
            if (it != _ms.end() && it->second > 0)
                std::printf("tree / %s = %.3f (%.3f ms against %.3f ms a frame)\n", plain, tree->second / it->second,
                            tree->second, it->second);
        }
    }

private:
    std::map<std::string, double> _ms;
};

}  // namespace

// BENCHMARK_MAIN would not pass in the reporter. Initialize removes the flags it knows from argv,
// so whatever remains is reported as an error.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
