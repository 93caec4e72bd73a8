/*
 * Lets a test see what an HTTP client really sends, without leaving the machine. The constructor
 * opens the socket and starts the thread, which accepts connections one after another, reads each
 * request, replies and stores it. WaitFor sleeps on the condition variable until enough are
 * stored. In silent mode connections are only counted and held open, so nothing is stored and
 * WaitFor would run to its limit.
 */
#pragma once
// A one-thread HTTP server on 127.0.0.1 that records each request body; it answers 200, or never answers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
public:
    struct Request {
        std::string head, body;
    };

    explicit LoopbackServer(bool answer = true) : answer_(answer) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is still 0 here, which makes the system pick a free one; getsockname then reads
        // it back for url().
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 8);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Started in the constructor body, when the members declared after thread_ already exist.
        // The socket is listening by now, so clients may connect before the first accept.
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        // The join must come before the closes, since the thread still uses fd_ and adds to held_
        // without a lock.
        thread_.join();
        for (int c : held_) close(c);
        close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/collect"; }

    // Waits (up to a generous bound, as a safety net only) for n requests.
    std::vector<Request> WaitFor(size_t n) {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait_for(lock, std::chrono::seconds(20), [&] { return requests_.size() >= n; });
        // Returns a copy made under the lock. After a timeout it can hold fewer than n, so callers
        // check the size.
        return requests_;
    }
    size_t accepted() const { return accepted_; }

private:
    void Serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // Waking every 20 ms lets the loop notice stop_ when nobody connects.
            if (poll(&p, 1, 20) <= 0) continue;
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            ++accepted_;
            if (!answer_) {
                held_.push_back(c);  // keep it open and silent
                continue;
            }
            Request r = ReadRequest(c);
            const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            (void)!write(c, reply, sizeof reply - 1);
            close(c);
            {
                std::lock_guard<std::mutex> lock(m_);
                requests_.push_back(std::move(r));
            }
            cv_.notify_all();
        }
    }
    // Reads until the head and the announced body are complete, since TCP may deliver them in
    // pieces. It gives up when the peer closes, on an error or after 5 s without data, and returns
    // what has arrived.
    static Request ReadRequest(int c) {
        std::string data;
        char buf[4096];
        size_t headEnd = std::string::npos;
        size_t want = 0;
        for (;;) {
            pollfd p{c, POLLIN, 0};
            if (poll(&p, 1, 5000) <= 0) break;
            ssize_t n = read(c, buf, sizeof buf);
            if (n <= 0) break;
            data.append(buf, size_t(n));
            if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
                std::string head = data.substr(0, headEnd);
                // Header names ignore case, so the search runs on a lowered copy; the returned
                // head stays as sent.
                for (auto& ch : head) ch = char(std::tolower(static_cast<unsigned char>(ch)));
                size_t cl = head.find("content-length:");
                // 15 is the length of "content-length:", and strtoul skips the space after it.
                want = cl == std::string::npos ? 0 : std::strtoul(head.c_str() + cl + 15, nullptr, 10);
            }
            // The 4 bytes are the blank line's separator: a head of 100 bytes with a body of 20 is
            // complete at 124.
            if (headEnd != std::string::npos && data.size() >= headEnd + 4 + want) break;
        }
        if (headEnd == std::string::npos) return {data, {}};
        return {data.substr(0, headEnd), data.substr(headEnd + 4)};
    }

    int fd_ = -1;
    int port_ = 0;
    bool answer_;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> accepted_{0};
    std::vector<int> held_;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<Request> requests_;
};
