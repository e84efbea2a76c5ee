// Layout files of both forms, as the loader meets them: the input is a layout document that
// may name itself or "inner.tui" (which holds the input too) as a nested layout or scroll
// content. It is loaded, its sequences are played for a while and the screen is tapped all
// over; nothing may crash, hang or leak.
#include "fuzz_world.h"
#include "kobaltix/tui_env.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes = fuzz::bytes_of(data, size);
    kx_test::tui_env env;
    env.env.write_resource("res/f.tui", bytes);
    env.env.write_resource("res/inner.tui", bytes);
    int events = 0;
    auto root = env.load("f.tui", [&](kx::tui_event&) {
        ++events;
        return true;
    });
    if (!root) return 0;
    root->play_autoplay();
    // Every sequence the document names, by whatever name it gives.
    if (root->sequences.is_structured())
        for (const auto& seq : root->sequences)
            if (seq.is_object() && seq.contains("name") && seq["name"].is_string())
                (void)root->play(seq["name"].get<std::string>(), 2);
    for (int step = 0; step < 10; ++step) env.advance(100);
    for (double x = 0; x <= 640; x += 160)
        for (double y = 0; y <= 1136; y += 284) env.tap(x, y);
    env.advance(500);
    root->tui_updateLayout();
    root->tui_removeSelf();
    env.advance(100);
    return 0;
}
