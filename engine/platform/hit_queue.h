#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace engine::platform {

// The bounded hand-over between the frame and the analytics worker. A full queue drops its oldest hit:
// fresh screen views matter more than old ones, and the frame never waits.
class HitQueue {
public:
    explicit HitQueue(size_t capacity) : capacity_(capacity ? capacity : 1) {}

    void Push(std::string hit) {
        {
            std::lock_guard<std::mutex> lock(m_);
            if (closed_) return;
            if (q_.size() >= capacity_) {
                q_.pop_front();
                ++dropped_;
            }
            q_.push_back(std::move(hit));
        }
        cv_.notify_one();
    }
    // Waits for a hit; nullopt once closed.
    std::optional<std::string> Pop() {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [&] { return closed_ || !q_.empty(); });
        if (closed_) return std::nullopt;
        std::string h = std::move(q_.front());
        q_.pop_front();
        return h;
    }
    void Close() {
        {
            std::lock_guard<std::mutex> lock(m_);
            closed_ = true;
        }
        cv_.notify_all();
    }
    bool closed() const {
        std::lock_guard<std::mutex> lock(m_);
        return closed_;
    }
    size_t size() const {
        std::lock_guard<std::mutex> lock(m_);
        return q_.size();
    }
    size_t dropped() const {
        std::lock_guard<std::mutex> lock(m_);
        return dropped_;
    }
    size_t capacity() const { return capacity_; }

private:
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::string> q_;
    size_t capacity_;
    size_t dropped_ = 0;
    bool closed_ = false;
};

}  // namespace engine::platform
