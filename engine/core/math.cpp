/*
 * Computes rotations, angles and eased motion on top of GLM, taking and returning degrees but
 * working in radians. The rotation helpers build on each other: LookRotation falls back to
 * FromToRotation, while RotateTowards measures with Angle and steps with SlerpUnclamped. Nothing
 * is stored between calls; the velocity SmoothDamp needs belongs to its caller.
 */
#include "engine/core/math.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

Quat Euler(const Vec3& d) {
    const Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3(0, 0, 1));
    // The rightmost factor acts first; EulerAngles reads matrix entries that fit exactly this
    // product.
    return qy * qx * qz;
}

static float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // A tiny negative such as -0.000001 rounds to 360 in the addition above; snapping to 0 keeps
    // the result below 360.
    if (a >= 359.9999f) a = 0;
    return a;
}

Vec3 EulerAngles(const Quat& q) {
    const Mat3 m = glm::mat3_cast(glm::normalize(q));
    auto M = [&](int r, int c) { return m[c][r]; };  // glm is column-major
    const float sx = std::clamp(-M(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    // Entry (1,2) is -sin x, and the entries read here are the sine and cosine of y and z, each
    // scaled by cos x. Near x = 90 or -90 that factor vanishes and atan2 would see only noise.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(M(0, 2), M(2, 2));
        z = std::atan2(M(1, 0), M(1, 1));
    } else {  // gimbal lock: fold roll into yaw
        // At x = 90 only y - z can be recovered: Euler(90, 30, 10) comes back as about (90, 20,
        // 0).
        y = std::atan2(-M(2, 0), M(0, 0));
        z = 0;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
    const Vec3 f = Normalized(from), t = Normalized(to);
    if (glm::dot(f, f) == 0 || glm::dot(t, t) == 0) return Identity();
    const float d = glm::dot(f, t);
    if (d > 0.999999f) return Identity();
    if (d < -0.999999f) {
        // For opposite directions any perpendicular axis serves for the half turn. Crossing with x
        // gives nothing when f lies along x, so y steps in.
        Vec3 axis = glm::cross(Vec3(1, 0, 0), f);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Vec3(0, 1, 0), f);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    return glm::rotation(f, t);
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const Vec3 f = Normalized(forward);
    if (glm::dot(f, f) == 0) return Identity();
    Vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-10f) return FromToRotation(Forward(), f);
    r = glm::normalize(r);
    // Recomputed rather than taken from up, which may be tilted: the three matrix columns must be
    // perpendicular.
    const Vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(Mat3(r, u, f)));
}

Quat AngleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(degrees * kDeg2Rad, Normalized(axis)); }

Quat SlerpUnclamped(const Quat& a, const Quat& b, float t) {
    Quat end = b;
    float cosTheta = glm::dot(a, b);
    if (cosTheta < 0) {
        // b and -b are the same rotation; the flip picks the shorter arc.
        end = -b;
        cosTheta = -cosTheta;
    }
    // For nearly equal rotations s approaches 0, so a normalized straight blend replaces the
    // division by it.
    if (cosTheta > 0.9995f) return glm::normalize(a + (end - a) * t);
    const float theta = std::acos(cosTheta);
    const float s = std::sin(theta);
    return glm::normalize(a * (std::sin((1 - t) * theta) / s) + end * (std::sin(t * theta) / s));
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

float Angle(const Quat& a, const Quat& b) {
    // The dot is the cosine of half the angle: a quarter turn gives 0.7071, so acos is 45 degrees,
    // doubled to 90.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return d > 0.999999f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Quat RotateTowards(const Quat& current, const Quat& target, float maxDegrees) {
    const float angle = Angle(current, target);
    // Angle reports anything under about 0.16 degrees as 0, so the last bit snaps to target and
    // the division below never sees 0.
    if (angle == 0) return target;
    return SlerpUnclamped(current, target, std::min(1.0f, maxDegrees / angle));
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    if (len <= maxDelta || len == 0) return target;
    return current + d / len * maxDelta;
}

float AngleBetween(const Vec3& from, const Vec3& to) {
    const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0;
    return std::acos(std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    const float a = AngleBetween(from, to);
    // Forward to Right around Up gives +90, because z cross x is y.
    return glm::dot(axis, glm::cross(from, to)) < 0 ? -a : a;
}

float DeltaAngle(float current, float target) {
    float d = std::fmod(target - current, 360.0f);
    // From 350 to 10 the difference is -340, and adding 360 gives 20.
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) {
    const float n2 = glm::dot(normal, normal);
    if (n2 < 1e-15f) return v;
    return v - normal * (glm::dot(v, normal) / n2);
}

Vec3 Normalized(const Vec3& v) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : Vec3(0);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x): smoothTime 0.5 and dt 0.1 give x = 0.4 and e = 0.6703.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    // Limits speed by chasing a nearer point: maxSpeed 10 with smoothTime 0.5 aims at most 5 away.
    change = std::clamp(change, -maxChange, maxChange);
    const float adjustedTarget = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = adjustedTarget + (change + temp) * e;
    // never overshoot the target
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

}  // namespace engine
