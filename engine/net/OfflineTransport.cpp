/*
 * Answers every request at once with the same NoNetwork failure, whatever the address.
 */
#include "engine/net/OfflineTransport.h"

namespace engine
{

WebResponse OfflineTransport::Get(const std::string&, double)
{
    WebResponse response;
    response.Error = WebError::NoNetwork;
    response.Message = "offline (headless run)";
    return response;
}

} // namespace engine
