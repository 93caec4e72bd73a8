#pragma once
// The engine's math types and the game's conventions on top of GLM:
// x right, y up, z forward; a positive yaw turns right (clockwise seen from above);
// Euler angles in degrees, applied Z first, then X, then Y.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

inline Vec3 Forward() { return {0, 0, 1}; }
inline Vec3 Up() { return {0, 1, 0}; }
inline Vec3 Right() { return {1, 0, 0}; }

inline Quat Identity() { return Quat(1, 0, 0, 0); }

// Rotation from Euler degrees (x pitch, y yaw, z roll), Z then X then Y.
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }
// The inverse of Euler: each angle in [0, 360).
Vec3 EulerAngles(const Quat& q);
// Rotation whose z axis points along forward and whose y axis leans towards up. A zero forward gives
// the identity; a forward parallel to up falls back to the shortest rotation from z to forward.
Quat LookRotation(const Vec3& forward, const Vec3& up = Up());
Quat AngleAxis(float degrees, const Vec3& axis);
Quat FromToRotation(const Vec3& from, const Vec3& to);
// Spherical interpolation along the shorter arc; t is clamped to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat SlerpUnclamped(const Quat& a, const Quat& b, float t);
// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);
// Rotates current towards target by at most maxDegrees.
Quat RotateTowards(const Quat& current, const Quat& target, float maxDegrees);

Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
float Lerp(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float Clamp01(float v);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
// Signed angle in degrees from a to b seen around axis.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
// Unsigned angle in degrees between two directions.
float AngleBetween(const Vec3& from, const Vec3& to);
// Shortest difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal);
// The length-safe form of normalize: a zero vector stays zero.
Vec3 Normalized(const Vec3& v);
// Critically damped smoothing towards target; velocity carries state between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = 1e30f);

}  // namespace engine
