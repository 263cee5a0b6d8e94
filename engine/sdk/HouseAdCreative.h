#pragma once
#include <glm/vec4.hpp>
#include <string>

namespace engine
{

/// One house ad: what the desktop overlay shows in place of a network's ad.
struct HouseAdCreative
{
    std::string Title;
    std::string Text;
    glm::vec4 BackgroundColor{0.08f, 0.32f, 0.16f, 1.0f};
    /// Content path of a sprite shown above the text ("UI/HouseAd"), or empty.
    std::string Sprite;
};

} // namespace engine
