#pragma once
#include "engine/ui/LinearLayoutGroup.h"

namespace engine
{

/// Children in a row, first child leftmost.
class HorizontalLayoutGroup final : public LinearLayoutGroup
{
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(0) {}
    static void Reflect(TypeBuilder<HorizontalLayoutGroup>& t);
};

} // namespace engine
