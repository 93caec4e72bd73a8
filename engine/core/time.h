#pragma once
#include <algorithm>
#include <cstdint>

namespace engine {

// Timers count as due this close to their time, so float frame steps do not cost a whole frame.
inline constexpr double kTimeEpsilon = 1e-6;

// Frame timing of one World. Inside fixed steps deltaTime() answers the fixed step, as callbacks expect.
class Time {
public:
    static constexpr float kMaxDeltaTime = 0.1f;

    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    float timeScale() const { return timeScale_; }
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    double realtime() const { return realtime_; }
    double fixedTime() const { return fixedTime_; }
    int64_t frameCount() const { return frameCount_; }
    int targetFrameRate() const { return targetFrameRate_; }
    bool inFixedStep() const { return inFixedStep_; }

    void SetTimeScale(float s) { timeScale_ = std::max(0.0f, s); }
    void SetFixedDeltaTime(float dt) { fixedDeltaTime_ = std::max(0.0005f, dt); }
    // -1 means unpaced.
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

private:
    friend class World;
    void BeginFrame(double realDt) {
        ++frameCount_;
        realtime_ += realDt;
        // clocks accumulate in double so that long runs and traces stay exact
        const double dt = std::min(realDt, 0.1);
        unscaledDeltaTime_ = float(dt);
        deltaTime_ = float(dt * timeScale_);
        unscaledTime_ += dt;
        time_ += dt * timeScale_;
    }

    float deltaTime_ = 0, unscaledDeltaTime_ = 0, fixedDeltaTime_ = 0.02f, timeScale_ = 1;
    double time_ = 0, unscaledTime_ = 0, realtime_ = 0, fixedTime_ = 0;
    int64_t frameCount_ = 0;
    int targetFrameRate_ = -1;
    bool inFixedStep_ = false;
};

}  // namespace engine
