#pragma once
#include <string>
#include <vector>

namespace contentgen
{

/// One animator controller asset: its name ("Footballer") and JSON text.
struct ControllerFile
{
    std::string Name;
    std::string Text;
};

/// The footballer's, the defenders' and the goalkeeper's controllers.
std::vector<ControllerFile> BuildAnimatorControllers();

} // namespace contentgen
