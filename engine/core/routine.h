#pragma once
// Waiting routines on C++20 coroutines. A member function returning Routine is started with
// Component::StartRoutine; it runs at once up to its first wait and belongs to its component:
// it ends when the component's object is deactivated or destroyed, or on StopAllRoutines.
//
//   Routine Door::Open() { co_await Seconds(2); SetActive(false); }
//
// Awaiting another Routine runs it inside the caller and continues when it ends.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace engine {

class RoutineScheduler;
struct RoutineRecord;

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineRecord* record = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept;
    ~Routine();

    // Awaiting a routine runs it as a child of the awaiting one.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

    Handle Release() { return std::exchange(h_, {}); }
    bool valid() const { return bool(h_); }

private:
    Handle h_;
};

enum class WaitKind : uint8_t { None, NextFrame, Seconds, RealSeconds, Until, FixedStep };

// One started routine: its frames, its owner and what it waits for.
struct RoutineRecord : std::enable_shared_from_this<RoutineRecord> {
    RoutineScheduler* scheduler = nullptr;
    size_t liveIndex = 0;
    std::string ownerName;  // for error messages
    Routine::Handle top;
    std::coroutine_handle<> current;
    bool alive = true;
    bool running = false;
    bool finished = false;
    WaitKind wait = WaitKind::None;
    uint32_t waitSeq = 0;
    int64_t waitFrame = 0;
    double wake = 0;
    std::function<bool()> until;
};

// What StartRoutine hands back, for StopRoutine. Empty once the routine has ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineRecord> r) : rec_(std::move(r)) {}
    bool running() const {
        auto r = rec_.lock();
        return r && r->alive && !r->finished;
    }
    std::shared_ptr<RoutineRecord> lock() const { return rec_.lock(); }

private:
    std::weak_ptr<RoutineRecord> rec_;
};

// Awaitables.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
// Waits t seconds of scaled game time (a time scale of 0 holds it); resumes on a later frame.
struct Seconds {
    float t;
    explicit Seconds(float seconds) : t(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
// Waits t seconds of unscaled time.
struct RealSeconds {
    float t;
    explicit RealSeconds(float seconds) : t(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
// Checked once a frame from the next frame on, after Update.
struct Until {
    std::function<bool()> pred;
    explicit Until(std::function<bool()> p) : pred(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
struct While {
    std::function<bool()> pred;
    explicit While(std::function<bool()> p) : pred(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
// Resumes after the next physics step.
struct FixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
