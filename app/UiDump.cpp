/*
 * Describes the user interface now on screen as JSON, for each element its place, visibility and
 * what a tap on it would reach. Collect walks the event system's draw list, clips each graphic and
 * drops those that neither show nor take a pointer. The helpers turn rectangles into top-left
 * pixels and measure the glyphs of labels. Write prints the result to a file with one element on
 * each line.
 */
#include "UiDump.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include <cmath>
#include <fstream>
#include <vector>

namespace
{
/// Pixels, origin top-left, rounded to a tenth: [x, y, width, height].
nlohmann::json TopLeft(const engine::Rect& rect)
{
    const auto tenth = [](float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0; };
    // Rects count y upwards from the bottom: on a screen 720 high, a rect from y 100 to 150 has
    // its top at 720 - 150 = 570.
    const float top = static_cast<float>(engine::Screen::Height()) - rect.Max().y;
    return {tenth(rect.Min.x), tenth(top), tenth(rect.Size.x), tenth(rect.Size.y)};
}

/// The screen box around a label's glyphs, or an empty rectangle for a blank label.
engine::Rect InkBox(const engine::TextLabel& label)
{
    const engine::TextLayout& layout = label.Layout();
    const glm::mat4& matrix = label.GetTransform().LocalToWorldMatrix();
    // The first corner sets both bounds; starting from the zeros below would stretch every box to
    // the screen's origin.
    bool any = false;
    glm::vec2 min(0.0f);
    glm::vec2 max(0.0f);
    for (const engine::TextLayout::Glyph& glyph : layout.Glyphs)
    {
        // A glyph without ink, such as a space, must not widen the box.
        if (glyph.InkMin == glyph.InkMax) continue;
        // All four corners are needed, since a rotated label can have its extremes at any of them.
        for (const glm::vec2 corner : {glyph.InkMin, glyph.InkMax, glm::vec2(glyph.InkMin.x, glyph.InkMax.y),
                                       glm::vec2(glyph.InkMax.x, glyph.InkMin.y)})
        {
            const glm::vec2 screen(matrix * glm::vec4(corner, 0.0f, 1.0f));
            min = any ? glm::min(min, screen) : screen;
            max = any ? glm::max(max, screen) : screen;
            any = true;
        }
    }
    return any ? engine::Rect::FromMinMax(min, max) : engine::Rect{};
}

engine::Rect Clip(const engine::Rect& rect, const engine::UiDrawItem& item)
{
    return item.Clipped ? rect.Intersect(item.Clip) : rect;
}

/// What a tap on the middle of what is seen of `rect` lands on: the object of the topmost
/// pointer target there, or empty when nothing takes it.
std::string TapLandsOn(const engine::EventSystem& events, const engine::Rect& rect)
{
    // The caller passes the clipped rect, so the point tested lies in the part that shows.
    const engine::Graphic* hit = events.Raycast(rect.Center());
    return hit ? hit->GetGameObject().Path() : std::string();
}
} // namespace

nlohmann::json UiDump::Collect(const engine::World& world)
{
    nlohmann::json elements = nlohmann::json::array();
    std::vector<engine::UiDrawItem> items;
    const auto* events = world.FindExtension<engine::EventSystem>();
    // Without an event system the list stays empty, and so does "elements".
    if (events) events->CollectDrawList(items);
    int order = 0;
    for (const engine::UiDrawItem& item : items)
    {
        const engine::Graphic& graphic = *item.Source;
        const engine::Rect full = graphic.GetRectTransform().ScreenRect();
        const engine::Rect rect = Clip(full, item);
        const bool pointer = graphic.RaycastTarget();
        const auto* label = dynamic_cast<const engine::TextLabel*>(&graphic);
        const engine::Rect ink = label ? Clip(InkBox(*label), item) : engine::Rect{};
        // A label counts as drawn only if some ink is left after clipping; for other graphics the
        // alpha alone decides.
        const bool drawn = label ? ink.Size.x > 0.0f && ink.Size.y > 0.0f && graphic.DrawColor().w > 0.0f
                                 : graphic.DrawColor().w > 0.0f;
        // Counted before the filter, so the numbers are places in the draw list and may have gaps:
        // if the second of three is dropped, the others keep 1 and 3.
        ++order;
        if ((!drawn && !pointer) || rect.Size.x <= 0.0f || rect.Size.y <= 0.0f) continue;
        nlohmann::json element = {
            {"name", graphic.GetGameObject().Path()},
            {"rect", TopLeft(rect)},
            {"pointer", pointer},
            {"layer", item.SortingOrder},
            {"order", order},
            {"alpha", std::round(static_cast<double>(graphic.DrawColor().w) * 100.0) / 100.0}};
        // events cannot be null here, because items come only from it. A path other than the
        // element's own means that the tap goes elsewhere.
        if (pointer) element["hit"] = TapLandsOn(*events, rect);
        if (label)
        {
            element["text"] = label->Text();
            // A label kept only as a pointer target has its text but no ink.
            if (drawn) element["ink"] = TopLeft(ink);
        }
        else if (!drawn)
            element["clear"] = true;
        if (item.Clipped && rect != full) element["clipped"] = true;
        elements.push_back(std::move(element));
    }
    return {{"screen", {engine::Screen::Width(), engine::Screen::Height()}},
            {"elements", std::move(elements)}};
}

bool UiDump::Write(const engine::World& world, const std::string& file)
{
    const nlohmann::json dump = Collect(world);
    std::ofstream out(file);
    // Written by hand around the dumped parts to get the line breaks. With no elements the result
    // is still valid JSON.
    out << "{\"screen\": " << dump["screen"].dump() << ", \"elements\": [";
    const nlohmann::json& elements = dump["elements"];
    for (std::size_t i = 0; i < elements.size(); ++i)
        out << (i ? ",\n  " : "\n  ") << elements[i].dump();
    out << "\n]}\n";
    // A file that did not open leaves the stream failed, the output above does nothing, and this
    // returns false.
    return static_cast<bool>(out);
}
