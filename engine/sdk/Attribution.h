#pragma once
#include "engine/core/Event.h"
#include "engine/sdk/AppStoreType.h"
#include <memory>
#include <string>
#include <string_view>

namespace engine
{

/// The install-attribution layer: an instance per API key, the store type, and Connect, which
/// starts tracking. The API key is never logged.
class Attribution
{
public:
    virtual ~Attribution() = default;

    /// The instance for `apiKey` (made on first use by the factory, DesktopAttribution unless
    /// SetFactory chose another); the same key gives the same instance.
    static Attribution& GetInstance(std::string_view apiKey);
    /// How instances are made (tests install a recording one); null: DesktopAttribution. Drops
    /// every instance made so far.
    static void SetFactory(std::unique_ptr<Attribution> (*factory)(std::string_view apiKey));
    /// Drops every instance (a fresh run).
    static void Reset();

    virtual void SetAppStoreType(AppStoreType type) = 0;
    virtual AppStoreType GetAppStoreType() const = 0;
    /// Starts attribution tracking (again on each call: every session is reported).
    virtual void Connect() = 0;

    /// Raised on every Connect of any instance, with its store type.
    static Event<AppStoreType>& OnConnect();
};

} // namespace engine
