#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace engine
{
class World;
}

/// `--ui-dump FILE`: what the player sees of the UI at one moment, for checks without eyes. Every
/// graphic that draws something or takes the pointer, in drawing order, with its object's path
/// ("name"), its rectangle on screen ("rect": [x, y, width, height] in pixels, origin top-left,
/// cut to the masks above it), whether it takes the pointer ("pointer"), the sorting order of
/// its canvas ("layer") and its place in the drawing order ("order"). Labels also carry their
/// text and the box their glyphs cover ("ink"); an element cut by a mask says so ("clipped").
/// Graphics scrolled wholly out of their mask, blank labels and clear images that take no
/// pointer are left out: nobody sees them.
class UiDump
{
public:
    /// {"screen": [width, height], "elements": [...]} for the world's canvases now.
    static nlohmann::json Collect(const engine::World& world);
    /// Writes Collect's result to `file`, one element a line so that a text search finds one;
    /// false when the file cannot be written.
    static bool Write(const engine::World& world, const std::string& file);
};
