#pragma once
#include "engine/net/WebError.h"
#include <string>

namespace engine
{

/// The outcome of one GET: the status and body of a reply, or why there was none.
struct WebResponse
{
    WebError Error = WebError::None;
    /// HTTP status; 0 without a reply.
    long Status = 0;
    std::string Body;
    /// What went wrong, for the log; empty on success.
    std::string Message;

    /// A reply arrived and its status is 2xx.
    bool Succeeded() const { return Error == WebError::None && Status >= 200 && Status < 300; }
};

} // namespace engine
