#pragma once
#include "Humanoid.h"
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace contentgen
{

enum class HairCut
{
    Short,
    FlatTop,
    Mohawk,
    Long,
    Curly,
    Buzz,
    Bald,
};

enum class ShirtPattern
{
    Plain,
    VerticalStripes,
    Band,
    Halves,
    Sash,
};

/// Everything that makes one built-in character skin look like itself.
struct CharacterStyle
{
    std::string Name;
    Proportions Body;
    glm::vec3 Skin;
    glm::vec3 Hair;
    HairCut Cut = HairCut::Short;
    bool Beard = false;
    glm::vec3 Eyes;
    glm::vec3 Shirt;
    glm::vec3 ShirtTrim;
    ShirtPattern Pattern = ShirtPattern::Plain;
    bool LongSleeves = false;
    int Number = 10;
    glm::vec3 Shorts;
    glm::vec3 Socks;
    glm::vec3 SockTrim;
    glm::vec3 Boots;
    glm::vec3 BootTrim;
    /// Goalkeeper gloves in this colour when set.
    bool Gloves = false;
    glm::vec3 GloveColor{1.0f};
};

/// The built-in character skins; "Vantor" (the default) comes first and has the reference build.
const std::vector<CharacterStyle>& CharacterStyles();

} // namespace contentgen
