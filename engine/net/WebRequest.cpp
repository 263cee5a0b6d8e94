/*
 * Makes a default-constructed request count as finished and failed, so waiting on IsDone ends at
 * once.
 */
#include "engine/net/WebRequest.h"

namespace engine
{

WebRequest::WebRequest() : m_Reply(std::make_shared<Reply>())
{
    m_Reply->Done = true;
    m_Reply->Response.Error = WebError::Failed;
    m_Reply->Response.Message = "the request was never sent";
}

} // namespace engine
