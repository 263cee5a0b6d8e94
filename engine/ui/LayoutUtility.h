#pragma once

namespace engine
{

class RectTransform;

/// What layout asks of an object: its preferred size along an axis (0 width, 1 height), in
/// canvas units. An enabled LayoutElement's preferred value wins; otherwise the largest of what
/// its layout group, text label and image want; 0 for an object with none of them.
class LayoutUtility
{
public:
    static float PreferredSize(const RectTransform& rect, int axis);
};

} // namespace engine
