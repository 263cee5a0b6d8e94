#pragma once
#include <arpa/inet.h>
#include <atomic>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

/// A tiny HTTP server on 127.0.0.1 with a free port, serving canned raw replies by path, one
/// connection at a time on its own thread. A path without a reply is held open unanswered
/// until the client gives up (for time-outs).
class LocalHttpServer
{
public:
    LocalHttpServer()
    {
        m_Listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(m_Listener, 8);
        socklen_t length = sizeof(address);
        ::getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
    }
    ~LocalHttpServer()
    {
        m_Stop = true;
        ::shutdown(m_Listener, SHUT_RDWR);
        if (m_Thread.joinable()) m_Thread.join();
        ::close(m_Listener);
    }

    /// The raw reply (status line, headers, body) for `path`; call before Start.
    void Reply(const std::string& path, std::string raw) { m_Replies[path] = std::move(raw); }
    static std::string Ok(const std::string& body)
    {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }
    void Start()
    {
        m_Thread = std::thread([this] { Serve(); });
    }
    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_Port) + path;
    }
    int Port() const { return m_Port; }

private:
    void Serve()
    {
        while (!m_Stop)
        {
            const int client = ::accept(m_Listener, nullptr, nullptr);
            if (client < 0) return;
            Handle(client);
            ::close(client);
        }
    }

    void Handle(int client)
    {
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos)
        {
            const ssize_t got = ::recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0) return;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        const std::size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        if (auto it = m_Replies.find(path); it != m_Replies.end())
        {
            ::send(client, it->second.data(), it->second.size(), MSG_NOSIGNAL);
            return;
        }
        // Unanswered: wait for the client to hang up (or the server to stop).
        pollfd watch{client, POLLIN, 0};
        while (!m_Stop && ::poll(&watch, 1, 50) >= 0)
            if ((watch.revents & (POLLIN | POLLHUP)) && ::recv(client, buffer, sizeof(buffer), 0) <= 0)
                return;
    }

    int m_Listener = -1;
    int m_Port = 0;
    std::map<std::string, std::string> m_Replies;
    std::atomic<bool> m_Stop = false;
    std::thread m_Thread;
};
