/*
 * Connects coroutines to their scheduler. A started routine and the routines it awaits share one
 * record, whose current handle is the innermost frame; awaiting moves it down to the child and
 * finishing moves it back up. The timed and polled awaitables just register a wait on that record,
 * which suspends the whole chain.
 */
#include "engine/core/routine.h"

#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"

namespace engine {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    RoutineRecord* rec = p.record;
    // A killed chain must not run on into the parent, so it takes the path below, which returns to
    // the scheduler's Resume for cleanup.
    if (p.continuation && rec && rec->alive) {
        rec->current = p.continuation;
        return p.continuation;
    }
    if (rec) rec->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::Error(Str("Routine of ", record ? record->ownerName : "?", " failed: ", what));
    if (record) record->alive = false;  // the whole chain stops, parents included
    // final_suspend still runs after this; without a continuation it can't resume the parent.
    continuation = {};
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = std::exchange(o.h_, {});
    }
    return *this;
}

Routine::~Routine() {
    // Destroying a frame also destroys the Routine objects held in it, so awaited children go with
    // their parent.
    if (h_) h_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& child = h_.promise();
    child.record = parent.promise().record;
    child.continuation = parent;
    if (child.record) child.record->current = h_;
    // A routine starts suspended; returning its handle runs it at once, without a trip through the
    // scheduler.
    return h_;
}

static RoutineRecord* RecordOf(Routine::Handle h) { return h.promise().record; }

void NextFrame::await_suspend(Routine::Handle h) const {
    if (auto* r = RecordOf(h)) r->scheduler->Wait(r, WaitKind::NextFrame);
}
void Seconds::await_suspend(Routine::Handle h) const {
    if (auto* r = RecordOf(h)) r->scheduler->Wait(r, WaitKind::Seconds, t);
}
void RealSeconds::await_suspend(Routine::Handle h) const {
    if (auto* r = RecordOf(h)) r->scheduler->Wait(r, WaitKind::RealSeconds, t);
}
void Until::await_suspend(Routine::Handle h) {
    if (auto* r = RecordOf(h)) r->scheduler->Wait(r, WaitKind::Until, 0, std::move(pred));
}
void While::await_suspend(Routine::Handle h) {
    if (auto* r = RecordOf(h)) {
        // There is no kind for While: it waits as Until with the predicate negated.
        r->scheduler->Wait(r, WaitKind::Until, 0, [p = std::move(pred)] { return !p(); });
    }
}
void FixedStep::await_suspend(Routine::Handle h) const {
    if (auto* r = RecordOf(h)) r->scheduler->Wait(r, WaitKind::FixedStep);
}

}  // namespace engine
