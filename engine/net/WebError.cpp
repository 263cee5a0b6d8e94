/*
 * Maps each WebError to a fixed lowercase string; Failed leaves the switch and shares the final
 * return with any value outside the enumeration.
 */
#include "engine/net/WebError.h"

namespace engine
{

const char* WebErrorName(WebError error)
{
    switch (error)
    {
    case WebError::None:
        return "none";
    case WebError::BadScheme:
        return "bad scheme";
    case WebError::NoNetwork:
        return "no network";
    case WebError::Timeout:
        return "timeout";
    case WebError::Failed:
        break;
    }
    return "failed";
}

} // namespace engine
