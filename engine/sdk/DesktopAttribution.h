#pragma once
#include "engine/sdk/Attribution.h"

namespace engine
{

/// Attribution on the desktop: nothing to report to, so it remembers the connection.
class DesktopAttribution final : public Attribution
{
public:
    explicit DesktopAttribution(std::string_view apiKey) : m_HasKey(!apiKey.empty()) {}

    void SetAppStoreType(AppStoreType type) override { m_StoreType = type; }
    AppStoreType GetAppStoreType() const override { return m_StoreType; }
    void Connect() override;

    bool IsConnected() const { return m_ConnectCount > 0; }
    int ConnectCount() const { return m_ConnectCount; }
    /// The store type in force at the latest Connect.
    AppStoreType ConnectedStoreType() const { return m_ConnectedStoreType; }
    bool HasApiKey() const { return m_HasKey; }

private:
    bool m_HasKey;
    AppStoreType m_StoreType = AppStoreType::Unspecified;
    AppStoreType m_ConnectedStoreType = AppStoreType::Unspecified;
    int m_ConnectCount = 0;
};

} // namespace engine
