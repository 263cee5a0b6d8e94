#include "engine/net/WebClient.h"
#include "LocalHttpServer.h"
#include "engine/net/ScriptedTransport.h"
#include "engine/platform/desktop/CurlTransport.h"
#include <gtest/gtest.h>

using namespace engine;

namespace
{
/// A real libcurl transport against a server of the test's own.
class WebClientTest : public ::testing::Test
{
protected:
    // Replies have to be registered before Start, because the server's thread reads the map
    // without a lock.
    WebClientTest()
    {
        m_Server.Reply("/getconfig/pubvendors",
                       LocalHttpServer::Ok(R"({"is_request_in_eea_or_unknown":false})"));
        m_Server.Reply("/missing",
                       "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\nnope");
        m_Server.Reply("/moved",
                       "HTTP/1.1 302 Found\r\nLocation: /getconfig/pubvendors\r\nContent-Length: 0\r\n"
                       "Connection: close\r\n\r\n");
        m_Server.Reply("/to-file",
                       "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n"
                       "Connection: close\r\n\r\n");
        m_Server.Start();
        WebClient::SetTransport(std::make_unique<CurlTransport>());
    }
    // Runs before m_Server is destroyed, so the transport is gone by the time the server stops.
    ~WebClientTest() override { WebClient::SetTransport(nullptr); }

    LocalHttpServer m_Server;
};
} // namespace

TEST_F(WebClientTest, FetchesReplyAndStatusAndFollowsOnlyWebRedirects)
{
    WebClient client;
    const WebResponse ok = client.Get(m_Server.Url("/getconfig/pubvendors"));
    EXPECT_TRUE(ok.Succeeded()) << ok.Message;
    EXPECT_EQ(ok.Status, 200);
    EXPECT_EQ(ok.Body, R"({"is_request_in_eea_or_unknown":false})");

    const WebResponse missing = client.Get(m_Server.Url("/missing"));
    // A 404 is a reply that arrived, so there is no transport error; only the status keeps it from
    // counting as success.
    EXPECT_EQ(missing.Error, WebError::None);
    EXPECT_EQ(missing.Status, 404);
    EXPECT_FALSE(missing.Succeeded()) << "an error status is no success";

    // The Location is a bare path, which must be resolved against the same server and port.
    const WebResponse moved = client.Get(m_Server.Url("/moved"));
    EXPECT_TRUE(moved.Succeeded()) << moved.Message;
    EXPECT_EQ(moved.Body, ok.Body);

    const WebResponse toFile = client.Get(m_Server.Url("/to-file"));
    EXPECT_NE(toFile.Error, WebError::None) << "a redirect must not leave http and https";
    // An empty body shows that nothing of the redirect's target was handed over.
    EXPECT_TRUE(toFile.Body.empty());
}

TEST_F(WebClientTest, AnUnansweredRequestTimesOutAndAClosedPortIsNoNetwork)
{
    // Called directly so that the test can pass 0.3 s and not wait out the client's own time-out.
    // No reply is registered for this path, so the server holds the connection open.
    CurlTransport transport;
    const WebResponse silent = transport.Get(m_Server.Url("/silent"), 0.3);
    EXPECT_EQ(silent.Error, WebError::Timeout) << silent.Message;
    EXPECT_FALSE(silent.Succeeded());

    // The system picked this port as free, and the inner scope closes it again, so nothing listens
    // there when the request is made.
    int closedPort = 0;
    {
        LocalHttpServer closed; // bound and listening, never started, then gone
        closedPort = closed.Port();
    }
    const WebResponse refused = WebClient().Get("http://127.0.0.1:" + std::to_string(closedPort) + "/x");
    EXPECT_EQ(refused.Error, WebError::NoNetwork) << refused.Message;
    EXPECT_FALSE(refused.Message.empty());
}

TEST(WebClient, RefusesAddressesOtherThanHttpAndHttpsWithoutARequestBlockingOrNot)
{
    struct Case
    {
        const char* Url;
        bool Allowed;
    };
    // The scheme is matched without regard to case. Spaces and line breaks are refused even behind
    // a valid scheme, as a line break in the address could add a header line to the request.
    const Case cases[] = {
        {"http://example.test/getconfig/pubvendors", true},
        {"https://example.test/", true},
        {"HTTP://EXAMPLE.TEST/", true},
        {"ftp://example.test/file", false},
        {"file:///etc/passwd", false},
        {"gopher://example.test/", false},
        {"javascript:alert(1)", false},
        {"example.test/getconfig", false},
        {"", false},
        {"http:/example.test", false},
        {"http://example.test/a b", false},
        {"http://example.test/\r\nHost: other", false},
    };
    auto owned = std::make_unique<ScriptedTransport>();
    // Stays valid until SetTransport(nullptr) at the end, since WebClient owns the object from the
    // next line on.
    ScriptedTransport& transport = *owned;
    WebClient::SetTransport(std::move(owned));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Url);
        const std::size_t before = transport.Requests().size();
        const WebResponse response = WebClient().Get(c.Url);
        const WebRequest request = WebClient().Send(c.Url);
        // Each address is tried twice, once with the blocking Get and once with Send, so an
        // allowed one adds two requests and a refused one never reaches the transport.
        EXPECT_EQ(transport.Requests().size() - before, c.Allowed ? 2u : 0u);
        ASSERT_TRUE(request.IsDone()) << "a refusal, or a transport that blocks, answers at once";
        if (!c.Allowed)
        {
            EXPECT_EQ(response.Error, WebError::BadScheme);
            EXPECT_EQ(request.Response().Error, WebError::BadScheme);
        }
    }
    WebClient::SetTransport(nullptr);
}

TEST(WebClient, HandsTheTransportAThreeSecondTimeOut)
{
    struct Recording final : WebTransport
    {
        // Points at the test's own variable, so the value can be read without access to the
        // transport, which WebClient owns.
        double* Seen;
        explicit Recording(double* seen) : Seen(seen) {}
        WebResponse Get(const std::string&, double timeoutSeconds) override
        {
            *Seen = timeoutSeconds;
            return {};
        }
    };
    double seen = 0.0;
    WebClient::SetTransport(std::make_unique<Recording>(&seen));
    WebClient().Get("http://example.test/");
    // An exact comparison is fine, as 3.0 has an exact binary form and is only passed through.
    EXPECT_EQ(seen, 3.0);
    WebClient::SetTransport(nullptr);
}

TEST(WebClient, ASentRequestIsAnsweredWhenTheTransportHasTheReply)
{
    auto owned = std::make_unique<ScriptedTransport>();
    ScriptedTransport& transport = *owned;
    WebClient::SetTransport(std::move(owned));
    transport.SetBody("http://example.test/a", "first");
    // Replies are now held back until Deliver is called, which lets the test look at a request
    // still waiting.
    transport.SetDeferred(true);

    const WebRequest request = WebClient().Send("http://example.test/a");
    {
        // Dropped before its reply: answering it later harms nothing.
        const WebRequest dropped = WebClient().Send("http://example.test/b");
    }
    EXPECT_FALSE(request.IsDone());
    // The dropped request is counted as well: it was sent, and only its handle is gone.
    EXPECT_EQ(transport.Deliver(), 2);
    ASSERT_TRUE(request.IsDone());
    EXPECT_TRUE(request.Response().Succeeded());
    EXPECT_EQ(request.Response().Body, "first");
    EXPECT_EQ(transport.Requests(),
              (std::vector<std::string>{"http://example.test/a", "http://example.test/b"}));
    EXPECT_TRUE(WebRequest().IsDone()) << "a request never sent is over";
    EXPECT_FALSE(WebRequest().Response().Succeeded());
    WebClient::SetTransport(nullptr);
}
