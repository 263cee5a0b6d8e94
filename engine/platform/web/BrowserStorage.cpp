/*
 * Forwards to the page's script. Open keeps its callback in g_Opened, which the script's call to
 * goalrush_storage_opened runs; a second Open before then replaces the first callback.
 */
#include "engine/platform/web/BrowserStorage.h"
#include <emscripten/emscripten.h>

// The page's side, in library.js.
extern "C"
{
    void goalrush_storage_open(const char* folder);
    void goalrush_storage_persist(const char* folder);
}

namespace engine
{

namespace
{
void (*g_Opened)(bool) = nullptr;
} // namespace

void BrowserStorage::Open(void (*opened)(bool kept))
{
    g_Opened = opened;
    goalrush_storage_open(Folder);
}

void BrowserStorage::Persist()
{
    goalrush_storage_persist(Folder);
}

} // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void goalrush_storage_opened(int kept)
{
    if (auto opened = engine::g_Opened) opened(kept != 0);
}
