#pragma once
#include "engine/ui/LinearLayoutGroup.h"

namespace engine
{

/// Children in a column, first child at the top.
class VerticalLayoutGroup final : public LinearLayoutGroup
{
public:
    VerticalLayoutGroup() : LinearLayoutGroup(1) {}
    static void Reflect(TypeBuilder<VerticalLayoutGroup>& t);
};

} // namespace engine
