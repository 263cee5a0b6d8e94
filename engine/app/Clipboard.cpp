#include "engine/app/Clipboard.h"
#include <SDL.h>

namespace engine
{

namespace
{
std::string& Kept()
{
    static std::string text;
    return text;
}
} // namespace

void Clipboard::SetText(std::string_view text)
{
    Kept() = std::string(text);
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_SetClipboardText(Kept().c_str());
}

std::string Clipboard::GetText()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_HasClipboardText())
        if (char* text = SDL_GetClipboardText())
        {
            std::string copy(text);
            SDL_free(text);
            return copy;
        }
    return Kept();
}

} // namespace engine
