#pragma once
#include <cstdint>
#include <memory>
#include <queue>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class Time;

// Keeps the waiting routines of one World. Timed waits sit in heaps, so a routine that waits costs
// nothing per frame until it is due; only Until/While predicates are polled.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();

    // Takes the routine, runs it up to its first wait and returns its record (null if it ended at once).
    std::shared_ptr<RoutineRecord> Start(Routine routine, std::string ownerName);
    void Kill(const std::shared_ptr<RoutineRecord>& rec);

    void Wait(RoutineRecord* rec, WaitKind kind, double seconds = 0, std::function<bool()> pred = {});

    void RunFixedStep();
    void RunFrame();

    size_t waiting() const { return live_.size(); }

private:
    struct Timed {
        double wake;
        uint64_t order;
        uint32_t seq;
        std::shared_ptr<RoutineRecord> rec;
        bool operator>(const Timed& o) const { return wake != o.wake ? wake > o.wake : order > o.order; }
    };
    using Heap = std::priority_queue<Timed, std::vector<Timed>, std::greater<Timed>>;
    struct Waiting {
        uint32_t seq;
        std::shared_ptr<RoutineRecord> rec;
    };

    void Resume(const std::shared_ptr<RoutineRecord>& rec);
    void RunHeap(Heap& heap, double now);
    void RunList(std::vector<Waiting>& list, bool poll);
    void Finish(const std::shared_ptr<RoutineRecord>& rec);

    const Time& time_;
    std::vector<std::shared_ptr<RoutineRecord>> live_;  // every running record, so raw pointers find owners
    Heap scaled_, real_;
    std::vector<Waiting> nextFrame_, fixed_, polled_;
    uint64_t order_ = 0;
};

}  // namespace engine
