#pragma once
#include "engine/net/ScriptedTransport.h"
#include "engine/net/WebClient.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/ScriptedAdMediation.h"
#include "services/MonetizationManager.h"
#include <memory>

namespace bench
{

/// A player outside the consent area, with ads that show and close at once: the game's services
/// run as usual but nothing stops the frames the benchmarks time (a consent question, an ad that
/// pauses the game). Call after Application::Start, before the first frame.
inline void QuietServices()
{
    auto ads = std::make_unique<engine::ScriptedAdMediation>();
    ads->SetRecording(false);
    engine::AdMediation::Set(std::move(ads));
    auto web = std::make_unique<engine::ScriptedTransport>();
    web->SetBody(MonetizationManager::EU_QUERY_URL(), R"({"is_request_in_eea_or_unknown":false})");
    engine::WebClient::SetTransport(std::move(web));
}

} // namespace bench
