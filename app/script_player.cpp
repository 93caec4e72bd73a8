/*
 * Feeds a list of timed commands into a World, one Tick a frame. Tick drops a touch that has
 * ended, moves on the work that spans frames through TickPending, settles an open trace wait, then
 * hands the due commands to Run in script order. Run acts at once through Input or a hook and
 * queues in pending_ what later frames must finish, such as letting go of a button. Trace events
 * arrive through a listener that just sets waitMatched_ for Tick to read. A failure sets exitCode_
 * and quit_, after which Tick does nothing.
 */
#include "app/script_player.h"

#include "engine/core/log.h"

namespace app {

using engine::Input;
using engine::Log;
using engine::Str;
using engine::TouchPhase;
using engine::Vec2;

ScriptPlayer::ScriptPlayer(engine::World& world, std::vector<ScriptCommand> commands, ScriptHooks hooks)
    : world_(world), commands_(std::move(commands)), hooks_(std::move(hooks)) {
    if (auto* trace = world_.Get<engine::Trace>()) {
        // The callback holds this, so the destructor has to remove it. Events that come while no
        // wait is open are ignored: a wait can't be met by something traced before it began.
        traceListener_ = trace->AddListener([this](const engine::Trace::Fields& e) {
            if (!waiting_ || e.value("kind", "") != waitKind_) return;
            if (waitText_.empty()) {
                waitMatched_ = true;
                return;
            }
            for (const char* field : {"name", "text", "key", "url", "title"}) {
                auto it = e.find(field);
                if (it != e.end() && it->is_string() && it->get<std::string>() == waitText_) waitMatched_ = true;
            }
        });
    }
}

ScriptPlayer::~ScriptPlayer() {
    if (auto* trace = world_.Get<engine::Trace>(); trace && traceListener_) trace->RemoveListener(traceListener_);
}

double ScriptPlayer::Now() const { return world_.time().unscaledTime(); }

bool ScriptPlayer::Fail(const ScriptCommand& c, const std::string& message) {
    Log::Error(Str("script line ", c.line, ": ", c.verb, ": ", message));
    exitCode_ = 2;
    quit_ = true;
    return false;
}

void ScriptPlayer::Touch(TouchPhase phase, Vec2 pos) {
    auto* input = world_.Get<Input>();
    if (!input) return;
    engine::Touch t;
    t.fingerId = 0;
    // Uses touching_ and touchPos_ as the previous call left them, so it must come before both are
    // updated. A first contact gets a zero delta; a move from (100, 50) to (130, 50) gets (30, 0).
    t.deltaPosition = touching_ ? pos - touchPos_ : Vec2(0);
    t.position = pos;
    t.phase = phase;
    touchPos_ = pos;
    touching_ = phase == TouchPhase::Began || phase == TouchPhase::Moved || phase == TouchPhase::Stationary;
    input->SetTouches({t});
    input->SetMousePosition(pos);
    input->SetButton("Mouse0", touching_);
}

void ScriptPlayer::Tick() {
    if (quit_) return;
    // touches that ended last frame leave the list
    if (auto* input = world_.Get<Input>(); input && !touching_ && !input->touches().empty()) {
        bool anyLive = false;
        for (auto& t : input->touches()) anyLive |= t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        if (!anyLive) input->SetTouches({});
    }
    TickPending();
    if (waiting_) {
        // Tested before the deadline, so a match in the last frame still counts. lastRun_ moves to
        // the end of the wait, and a following "after 2" is due two seconds from there.
        if (waitMatched_) {
            waiting_ = false;
            lastRun_ = Now();
        } else if (Now() >= waitDeadline_) {
            Log::Error(Str("script: wait-for-trace ", waitKind_, waitText_.empty() ? "" : " \"" + waitText_ + "\"",
                           " timed out"));
            exitCode_ = 5;
            quit_ = true;
            return;
        } else {
            return;
        }
    }
    while (next_ < commands_.size() && !waiting_ && !quit_) {
        const ScriptCommand& c = commands_[next_];
        // lastRun_ is the time of the frame the previous command ran in, not the time it was due:
        // if that was 2.01, "after 0.5" is due at 2.51. Order wins over time, so an "at 5" behind
        // a wait that ended at 8 runs at 8.
        const double due = c.timing == Timing::At ? c.seconds : lastRun_ + c.seconds;
        if (Now() + 1e-9 < due) break;
        ++next_;
        lastRun_ = Now();
        if (!Run(c)) return;
    }
}

void ScriptPlayer::TickPending() {
    auto* input = world_.Get<Input>();
    const double now = Now();
    for (size_t i = 0; i < pending_.size();) {
        Pending& p = pending_[i];
        bool finished = false;
        if (p.kind == Pending::Release) {
            if (now + 1e-9 >= p.until) {
                if (input) input->SetButton(p.name, false);
                finished = true;
            }
        } else if (p.kind == Pending::Touch) {
            // Share of the way covered: a 2 s drag is at 0.25 after 0.5 s. A duration of 0, as for
            // a tap, gives 1 without dividing, so the finger lifts on the first visit.
            const double f = p.duration > 0 ? std::min(1.0, (now - p.start) / p.duration) : 1.0;
            const Vec2 pos = p.from + (p.to - p.from) * float(f);
            if (f >= 1.0) {
                Touch(TouchPhase::Ended, p.to);
                finished = true;
            } else {
                Touch(TouchPhase::Moved, pos);
            }
        } else if (p.kind == Pending::Steer) {
            bool arrived = false;
            std::string err;
            if (!hooks_.steerTo(p.name, p.radius, arrived, err)) {
                Log::Error(Str("script line ", p.line, ": steer-to: ", err));
                exitCode_ = 2;
                quit_ = true;
                return;
            }
            finished = arrived;
        }
        if (finished) {
            // Erasing shifts the next entry into slot i, so i moves on only when the entry stays.
            // p must not be used after this.
            pending_.erase(pending_.begin() + long(i));
        } else {
            ++i;
        }
    }
}

// args and numbers share their indexes: in "axis NAME VALUE" the value is a[1] and n[1]. Sizes are
// mostly unchecked here, so commands must already carry the arguments their verb needs.
bool ScriptPlayer::Run(const ScriptCommand& c) {
    auto* input = world_.Get<Input>();
    const auto& a = c.args;
    const auto& n = c.numbers;
    std::string err;
    const std::string& v = c.verb;
    if (v == "quit") {
        quit_ = true;
        return true;
    }
    if (v == "click") {
        if (!hooks_.click) return Fail(c, "no UI to click in");
        return hooks_.click(a[0], err) ? true : Fail(c, err);
    }
    if (v == "screenshot") {
        if (!hooks_.screenshot) return Fail(c, "no renderer for screenshots");
        return hooks_.screenshot(a[0], err) ? true : Fail(c, err);
    }
    if (v == "dump") {
        if (!hooks_.dump) return Fail(c, "no trace to dump into");
        return hooks_.dump(a[0], err) ? true : Fail(c, err);
    }
    if (v == "wait-for-trace") {
        waiting_ = true;
        waitMatched_ = false;
        waitKind_ = a[0];
        waitText_ = a.size() > 1 ? a[1] : "";
        waitDeadline_ = Now() + (a.size() > 2 ? n[2] : kDefaultTraceTimeout);
        return true;
    }
    if (v == "steer-to") {
        if (!hooks_.steerTo) return Fail(c, "no navigation to steer with");
        Pending p;
        p.kind = Pending::Steer;
        p.name = a[0];
        p.radius = a.size() > 1 ? float(n[1]) : kDefaultSteerRadius;
        p.line = c.line;
        // A new steer-to replaces the one in progress. TickPending then takes its first step in
        // this same frame.
        std::erase_if(pending_, [](const Pending& q) { return q.kind == Pending::Steer; });
        pending_.push_back(p);
        TickPending();
        return !quit_;
    }
    if (!input) return Fail(c, "no input service");
    if (v == "axis") {
        input->SetAxis(a[0], float(n[1]));
    } else if (v == "press") {
        input->SetButton(a[0], true);
        // A microsecond is more than the 1e-9 margin in TickPending, so a steer-to later in this
        // tick, which also calls TickPending, can't release the button early.
        pending_.push_back(Release(a[0], Now() + 1e-6));  // released on the next frame
    } else if (v == "hold") {
        input->SetButton(a[0], true);
        pending_.push_back(Release(a[0], Now() + n[1]));
    } else if (v == "release") {
        input->SetButton(a[0], false);
    } else if (v == "key") {
        input->SetKey(a[1], a[0] == "down");
    } else if (v == "touch-down") {
        Touch(TouchPhase::Began, Vec2(n[0], n[1]));
    } else if (v == "touch-move") {
        Touch(TouchPhase::Moved, Vec2(n[0], n[1]));
    } else if (v == "touch-up") {
        Touch(TouchPhase::Ended, Vec2(n[0], n[1]));
    } else if (v == "tap") {
        Touch(TouchPhase::Began, Vec2(n[0], n[1]));
        Pending p;
        p.kind = Pending::Touch;
        p.from = p.to = Vec2(n[0], n[1]);
        p.start = Now();
        p.duration = 0;
        pending_.push_back(p);
    } else if (v == "tap-object" || v == "drag-object") {
        if (!hooks_.screenPointOf) return Fail(c, "no camera to find objects on screen");
        Vec2 from, to;
        // Both ends are looked up before the finger goes down, so an object that isn't found
        // leaves no touch behind.
        if (!hooks_.screenPointOf(a[0], from, err)) return Fail(c, err);
        to = from;
        if (v == "drag-object" && !hooks_.screenPointOf(a[1], to, err)) return Fail(c, err);
        Touch(TouchPhase::Began, from);
        Pending p;
        p.kind = Pending::Touch;
        p.from = from;
        p.to = to;
        p.start = Now();
        p.duration = v == "drag-object" ? n[2] : 0;
        pending_.push_back(p);
    } else if (v == "swipe") {
        // one quick finger across a third of the screen, through its middle
        const Vec2 mid = hooks_.screenSize * 0.5f;
        // d is half the path. At 1920 by 1080, "left" gives d = (-320, 0): the finger goes from
        // (1280, 540) to (640, 540).
        const float dx = hooks_.screenSize.x / 6, dy = hooks_.screenSize.y / 6;
        Vec2 d = a[0] == "left" ? Vec2(-dx, 0) : a[0] == "right" ? Vec2(dx, 0) : a[0] == "up" ? Vec2(0, dy) : Vec2(0, -dy);
        Touch(TouchPhase::Began, mid - d);
        Pending p;
        p.kind = Pending::Touch;
        p.from = mid - d;
        p.to = mid + d;
        p.start = Now();
        p.duration = 0.15;
        pending_.push_back(p);
    }
    return true;
}

}  // namespace app
