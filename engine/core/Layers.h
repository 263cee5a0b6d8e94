#pragma once
#include <string>
#include <string_view>

namespace engine
{

/// Render and physics layers by name: the usual built-in ones ("Default" 0, "UI" 5, ...) and
/// names registered on first use from 8 up to 31.
class Layers
{
public:
    /// The layer of a name, registering new names; -1 once all 32 are taken.
    static int FromName(std::string_view name);
    static int Find(std::string_view name);
    static std::string Name(int layer);
    static constexpr int Default = 0;
    static constexpr int UI = 5;
};

} // namespace engine
