/*
 * Holds the screen size in two process-wide integers, which SetSize replaces together and the
 * getters read back.
 */
#include "engine/core/Screen.h"
#include <algorithm>

namespace engine
{

namespace
{
int g_Width = Screen::DefaultWidth;
int g_Height = Screen::DefaultHeight;
} // namespace

int Screen::Width()
{
    return g_Width;
}

int Screen::Height()
{
    return g_Height;
}

void Screen::SetSize(int width, int height)
{
    g_Width = std::max(width, 1);
    g_Height = std::max(height, 1);
}

} // namespace engine
