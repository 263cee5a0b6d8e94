#pragma once
#include "engine/net/WebTransport.h"

namespace engine
{

/// No network at all: every request fails with WebError::NoNetwork. Headless runs use it, so
/// that a run never waits on the network and repeats exactly.
class OfflineTransport final : public WebTransport
{
public:
    WebResponse Get(const std::string& url, double timeoutSeconds) override;
};

} // namespace engine
