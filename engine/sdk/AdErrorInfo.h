#pragma once
#include <string>

namespace engine
{

/// Why a load or a show failed.
struct AdErrorInfo
{
    /// Negative: the layer's own faults; 204: no fill.
    int Code = 0;
    std::string Message;
};

} // namespace engine
