/*
 * Serves one canned HTTP reply on the loopback interface so that tests can exercise a real client.
 * The constructor opens the socket and starts a thread, which accepts one connection at a time,
 * reads the request headers, replies and closes. The test thread changes the reply and reads the
 * last request line under a mutex, while the request count and the stop flag are atomic. The
 * destructor stops the thread before it closes the listening socket.
 */
#pragma once
#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace servicestest
{

/// A plain-HTTP server on 127.0.0.1 and a free port, answering every request with one
/// configurable reply, on a thread of its own. Counts the requests it has read.
class LocalHttpServer
{
public:
    LocalHttpServer()
    {
        m_Socket = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_Socket < 0) throw std::runtime_error("LocalHttpServer: no socket");
        const int yes = 1;
        ::setsockopt(m_Socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port; getsockname below reads back which one it
        // was.
        address.sin_port = 0;
        socklen_t length = sizeof address;
        // A constructor that throws gets no destructor call, so the socket has to be closed here
        // by hand.
        if (::bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_Socket, 8) != 0 ||
            ::getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        {
            ::close(m_Socket);
            throw std::runtime_error("LocalHttpServer: cannot listen on the loopback interface");
        }
        m_Port = ntohs(address.sin_port);
        // Started last, when the socket is listening and the port is stored. A client may connect
        // even before the thread runs, because the connection waits in the listen queue.
        m_Thread = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer()
    {
        // The thread sees the flag after its current poll of at most 20 ms, or after the request
        // it is answering. The socket is closed only after the join, so the thread does not poll a
        // closed descriptor.
        m_Stop = true;
        m_Thread.join();
        ::close(m_Socket);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    /// "127.0.0.1:PORT", as a host part of an address.
    std::string Host() const { return "127.0.0.1:" + std::to_string(m_Port); }
    int Port() const { return m_Port; }

    void SetReply(int status, std::string body)
    {
        // Status and body change under one lock, so a reply cannot mix the old status with the new
        // body.
        const std::lock_guard<std::mutex> guard(m_Lock);
        m_Status = status;
        m_Body = std::move(body);
    }
    int RequestCount() const { return m_Requests; }
    /// The request line of the latest request ("GET /path HTTP/1.1").
    std::string LastRequestLine() const
    {
        const std::lock_guard<std::mutex> guard(m_Lock);
        return m_LastRequestLine;
    }

    /// A port on which nothing listens (bound for a moment, then released).
    static int ClosedPort()
    {
        // The return value is read before the probe is destroyed, so its port is closed by the
        // time the caller has the number.
        LocalHttpServer probe;
        return probe.Port();
    }

private:
    void Serve()
    {
        while (!m_Stop)
        {
            pollfd waiting{m_Socket, POLLIN, 0};
            // The short timeout lets the loop look at m_Stop again when no client comes.
            if (::poll(&waiting, 1, 20) <= 0) continue;
            const int connection = ::accept(m_Socket, nullptr, nullptr);
            if (connection < 0) continue;
            Answer(connection);
            ::close(connection);
        }
    }

    void Answer(int connection)
    {
        std::string request;
        char buffer[1024];
        // The headers may arrive in several pieces, so the whole text so far is searched for the
        // blank line that ends them. A request body is not waited for.
        while (request.find("\r\n\r\n") == std::string::npos)
        {
            pollfd readable{connection, POLLIN, 0};
            // A client that stays silent for two seconds gets no reply and is not counted.
            if (::poll(&readable, 1, 2000) <= 0) return;
            const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        std::string reply;
        {
            const std::lock_guard<std::mutex> guard(m_Lock);
            m_LastRequestLine = request.substr(0, request.find("\r\n"));
            reply = "HTTP/1.1 " + std::to_string(m_Status) + (m_Status < 300 ? " OK" : " Error") +
                    "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(m_Body.size()) +
                    "\r\nConnection: close\r\n\r\n" + m_Body;
        }
        // Counted before the reply goes out, so a client that has its reply finds the count
        // already raised.
        ++m_Requests;
        std::size_t sent = 0;
        while (sent < reply.size())
        {
            // A send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed
            // connection into an error return; otherwise SIGPIPE could end the test process.
            const ssize_t n = ::send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }

    int m_Socket = -1;
    int m_Port = 0;
    std::thread m_Thread;
    std::atomic<bool> m_Stop{false};
    std::atomic<int> m_Requests{0};
    // Guards m_Status, m_Body and m_LastRequestLine; mutable so that the const getter can lock it.
    mutable std::mutex m_Lock;
    int m_Status = 200;
    std::string m_Body;
    std::string m_LastRequestLine;
};

} // namespace servicestest
