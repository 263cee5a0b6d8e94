#pragma once

namespace engine
{

/// Size of the screen (the window's drawable area) in pixels. Screen space everywhere in the
/// engine is pixels with the origin at the bottom-left corner, x to the right, y up, so the
/// top-right corner is (Width(), Height()). The application sets the size from its window;
/// headless runs keep a portrait phone's 540 x 960.
class Screen
{
public:
    static constexpr int DefaultWidth = 540;
    static constexpr int DefaultHeight = 960;

    static int Width();
    static int Height();
    /// Sizes below one pixel are taken as one, so the screen never has an empty side to divide by.
    static void SetSize(int width, int height);
};

} // namespace engine
