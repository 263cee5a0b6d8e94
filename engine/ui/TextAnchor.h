#pragma once
#include "engine/reflect/Reflect.h"
#include <glm/vec2.hpp>
#include <utility>

namespace engine
{

/// Where content sits inside a rectangle: text in a label, children in a layout group.
enum class TextAnchor
{
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// How far along each axis the anchor sits: x 0 left .. 1 right, y 0 bottom .. 1 top.
constexpr glm::vec2 AnchorFactor(TextAnchor anchor)
{
    const int index = static_cast<int>(anchor);
    return {static_cast<float>(index % 3) * 0.5f, 1.0f - static_cast<float>(index / 3) * 0.5f};
}

template <> struct EnumNames<TextAnchor>
{
    static constexpr std::pair<TextAnchor, const char*> Values[] = {
        {TextAnchor::UpperLeft, "UpperLeft"},       {TextAnchor::UpperCenter, "UpperCenter"},
        {TextAnchor::UpperRight, "UpperRight"},     {TextAnchor::MiddleLeft, "MiddleLeft"},
        {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
        {TextAnchor::LowerLeft, "LowerLeft"},       {TextAnchor::LowerCenter, "LowerCenter"},
        {TextAnchor::LowerRight, "LowerRight"},
    };
    static constexpr std::size_t Count = std::size(Values);
};

} // namespace engine
