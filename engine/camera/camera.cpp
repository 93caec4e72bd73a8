/*
 * Converts between world space, viewport, pixels and rays for a left-handed perspective camera.
 * Projecting runs through the view and projection matrices, while the way back is worked out from
 * the field of view and the transform. Both directions must therefore keep the same field-of-view
 * clamp and aspect, or a point would not survive the round trip.
 */
#include "engine/camera/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

void Camera::SetPixelSize(int w, int h) {
    // At least one pixel each way, since ScreenToWorldPoint divides by these sizes.
    pixelWidth_ = std::max(1, w);
    pixelHeight_ = std::max(1, h);
}

Mat4 Camera::viewMatrix() const {
    // scale does not belong in a view: build it from position and rotation only
    const Transform& t = transform();
    Mat4 world = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(world);
}

Mat4 Camera::projectionMatrix() const {
    const float nearP = std::max(1e-4f, nearClipPlane);
    // Far stays slightly beyond near, because equal planes would make the projection divide by
    // zero.
    const float farP = std::max(nearP * 1.001f, farClipPlane);
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)), aspect(), nearP, farP);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Vec4 view = viewMatrix() * Vec4(world, 1);
    const Vec4 clip = projectionMatrix() * view;
    const float w = std::abs(clip.w) > 1e-7f ? clip.w : 1e-7f;
    // z is the view depth, not clip depth, so ScreenToWorldPoint can take it back. Behind the
    // camera z is negative and x and y come out mirrored, so callers should check z first.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 v = WorldToViewportPoint(world);
    return {v.x * float(pixelWidth_), v.y * float(pixelHeight_), v.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    // the point at view depth z under the pixel
    const float ndcX = screen.x / float(pixelWidth_) * 2 - 1;
    const float ndcY = screen.y / float(pixelHeight_) * 2 - 1;
    const float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)) * 0.5f);
    // The visible half-height grows with depth: at 60 degrees and depth 10, the top edge is 10 *
    // tan(30), about 5.77, above the centre.
    const Vec3 local(ndcX * tanHalf * aspect() * screen.z, ndcY * tanHalf * screen.z, screen.z);
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

ViewRay Camera::ScreenPointToRay(const Vec2& screen) const {
    // The ray starts on the near plane, not at the eye; a second point one unit deeper gives its
    // direction.
    const Vec3 nearPoint = ScreenToWorldPoint(Vec3(screen, nearClipPlane));
    const Vec3 farPoint = ScreenToWorldPoint(Vec3(screen, nearClipPlane + 1));
    return {nearPoint, Normalized(farPoint - nearPoint)};
}

Camera* Camera::main(const World& world) {
    for (GameObject* go : world.FindGameObjectsWithTag("MainCamera"))
        if (go->activeInHierarchy())
            if (auto* c = go->GetComponent<Camera>(); c && c->enabled()) return c;
    return nullptr;
}

bool MainCameraRay(const World& world, const Vec2& screen, ViewRay& out) {
    const Camera* cam = Camera::main(world);
    // out is left untouched when there is no main camera.
    if (!cam) return false;
    out = cam->ScreenPointToRay(screen);
    return true;
}

}  // namespace engine
