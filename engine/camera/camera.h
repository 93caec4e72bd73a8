#pragma once
// The rendering eye: a perspective projection looking along its object's forward (+z) axis.
// Screen points are in pixels with the origin at the bottom left; z is the distance along the view.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_world.h"

namespace engine {

// One ray type for picking and ray casts, so a screen-point ray goes straight to Raycast.
using ViewRay = Ray;
inline Vec3 PointOnRay(const Ray& ray, float distance) { return ray.origin + ray.direction * distance; }

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    int depth = 0;  // several cameras: the higher depth draws last

    // The pixel size of what the camera renders into; the renderer keeps it current.
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    float aspect() const { return float(pixelWidth_) / float(pixelHeight_ > 0 ? pixelHeight_ : 1); }
    void SetPixelSize(int w, int h);

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 viewProjection() const { return projectionMatrix() * viewMatrix(); }

    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    // Viewport points run 0..1 across the screen.
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    ViewRay ScreenPointToRay(const Vec2& screen) const;

    // The camera on the active object tagged "MainCamera" (the first in creation order), or null.
    static Camera* main(const World& world);

private:
    int pixelWidth_ = 1920, pixelHeight_ = 1080;
};

// The pointer ray for collider picking: through the main camera, or false when there is none.
bool MainCameraRay(const World& world, const Vec2& screen, ViewRay& out);

}  // namespace engine
