/*
 * Runs routines and decides when suspended ones continue. Start resumes a routine at once; its
 * next co_await calls Wait, which files an entry in a list or heap, and RunFrame or RunFixedStep
 * later resumes it from there. Entries aren't removed when a routine is killed: they are skipped
 * when reached, because the record is dead or its waitSeq has moved on. Finish is where a record
 * leaves live_ and its frames are freed.
 */
#include "engine/core/routine_scheduler.h"

#include "engine/core/time.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() {
    for (auto& rec : live_) {
        rec->alive = false;
        if (rec->top) rec->top.destroy();
        rec->top = {};
    }
}

std::shared_ptr<RoutineRecord> RoutineScheduler::Start(Routine routine, std::string ownerName) {
    if (!routine.valid()) return nullptr;
    auto rec = std::make_shared<RoutineRecord>();
    rec->scheduler = this;
    rec->ownerName = std::move(ownerName);
    rec->top = routine.Release();
    // Must be set before Resume: the awaitables find the scheduler through it.
    rec->top.promise().record = rec.get();
    rec->current = rec->top;
    rec->liveIndex = live_.size();
    live_.push_back(rec);
    Resume(rec);
    return rec->finished || !rec->alive ? nullptr : rec;
}

void RoutineScheduler::Finish(const std::shared_ptr<RoutineRecord>& rec) {
    if (rec->top) {
        rec->top.destroy();
        rec->top = {};
    }
    rec->alive = false;
    rec->wait = WaitKind::None;
    rec->until = nullptr;
    const size_t i = rec->liveIndex;
    // Removes by moving the last record into the gap: finishing index 1 of 4 puts record 3 at 1,
    // so its liveIndex has to follow.
    if (i < live_.size() && live_[i] == rec) {
        live_[i] = live_.back();
        live_[i]->liveIndex = i;
        live_.pop_back();
    }
}

void RoutineScheduler::Kill(const std::shared_ptr<RoutineRecord>& rec) {
    if (!rec || !rec->top) return;
    rec->alive = false;
    if (!rec->running) Finish(rec);  // a running routine is cleaned up when it next suspends
}

void RoutineScheduler::Wait(RoutineRecord* r, WaitKind kind, double seconds, std::function<bool()> pred) {
    auto rec = r->shared_from_this();
    rec->wait = kind;
    rec->waitFrame = time_.frameCount();
    // Each wait gets a new number, which makes entries left from earlier waits recognisable as
    // stale.
    const uint32_t seq = ++rec->waitSeq;
    switch (kind) {
        case WaitKind::NextFrame: nextFrame_.push_back({seq, rec}); break;
        case WaitKind::FixedStep: fixed_.push_back({seq, rec}); break;
        case WaitKind::Until:
            rec->until = std::move(pred);
            polled_.push_back({seq, rec});
            break;
        // order_ breaks ties, so routines with equal wake times resume in the order they began
        // waiting.
        case WaitKind::Seconds: scaled_.push({time_.time() + seconds, order_++, seq, rec}); break;
        case WaitKind::RealSeconds: real_.push({time_.unscaledTime() + seconds, order_++, seq, rec}); break;
        case WaitKind::None: break;
    }
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineRecord>& rec) {
    if (!rec->alive || !rec->top) return;
    rec->wait = WaitKind::None;
    rec->until = nullptr;
    // While this is set, Kill only clears alive, since a coroutine's frame must not be destroyed
    // while it executes; the check after resume then finishes the job.
    rec->running = true;
    rec->current.resume();
    rec->running = false;
    if (rec->finished || !rec->alive) Finish(rec);
}

void RoutineScheduler::RunHeap(Heap& heap, double now) {
    std::vector<Timed> deferred;  // due, but suspended this very frame: at least one frame passes
    const int64_t frame = time_.frameCount();
    while (!heap.empty() && heap.top().wake <= now + kTimeEpsilon) {
        Timed t = heap.top();
        heap.pop();
        if (!t.rec->alive || t.rec->waitSeq != t.seq) continue;
        // Seconds(0) awaited in frame 5 is due immediately, but waitFrame 5 >= 5 defers it to
        // frame 6. Pushing it back inside the loop would pop it again without end.
        if (t.rec->waitFrame >= frame) {
            deferred.push_back(std::move(t));
            continue;
        }
        Resume(t.rec);
    }
    for (auto& t : deferred) heap.push(std::move(t));
}

void RoutineScheduler::RunList(std::vector<Waiting>& list, bool poll) {
    std::vector<Waiting> walk;
    walk.swap(list);  // waits made while walking land in the fresh list
    const int64_t frame = time_.frameCount();
    for (auto& w : walk) {
        auto& rec = w.rec;
        if (!rec->alive || rec->waitSeq != w.seq) continue;
        if (poll) {
            // The frame test comes first, so a predicate isn't called in the frame its wait began.
            if (rec->waitFrame >= frame || !rec->until()) {
                list.push_back(std::move(w));
                // FixedStep waits skip this frame test, so a routine can advance on several
                // physics steps within one frame.
                continue;
            }
        } else if (rec->wait == WaitKind::NextFrame && rec->waitFrame >= frame) {
            list.push_back(std::move(w));
            continue;
        }
        Resume(rec);
    }
}

void RoutineScheduler::RunFixedStep() { RunList(fixed_, false); }

void RoutineScheduler::RunFrame() {
    // The order is fixed: next-frame waits, scaled timers, real timers, then predicates, which
    // therefore see what the routines resumed before them changed.
    RunList(nextFrame_, false);
    RunHeap(scaled_, time_.time());
    RunHeap(real_, time_.unscaledTime());
    RunList(polled_, true);
}

}  // namespace engine
