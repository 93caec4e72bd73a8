/*
 * Turns a list of points into a flat ribbon, written as a triangle strip with one pair of vertices
 * per point. BuildStrip moves the points to world space, closes the loop if asked, gets the
 * texture coordinates from LineTextureU, then walks the points to place both edges and mix the
 * colours. It leaves the component unchanged and fills the caller's vector afresh, so it can run
 * again for another camera position.
 */
#include "engine/render/line_renderer.h"

#include "engine/core/game_object.h"
#include "engine/render/material.h"

namespace engine {

void LineRenderer::SetPosition(int i, const Vec3& p) {
    if (i >= 0 && i < positionCount()) positions[size_t(i)] = p;
}

// With points at distances 0, 1 and 4 along the line and a width of 0.5, Stretch gives 0, 0.25, 1;
// Tile gives 0, 2, 8; DistributePerSegment gives 0, 0.5, 1; RepeatPerSegment gives 0, 1, 2.
std::vector<float> LineTextureU(const std::vector<Vec3>& pts, LineTextureMode mode, float width) {
    std::vector<float> u(pts.size(), 0.0f);
    if (pts.size() < 2) return u;
    const size_t last = pts.size() - 1;
    float total = 0;
    std::vector<float> along(pts.size(), 0.0f);
    for (size_t i = 1; i < pts.size(); ++i) along[i] = total += glm::length(pts[i] - pts[i - 1]);
    for (size_t i = 0; i < pts.size(); ++i) {
        switch (mode) {
            case LineTextureMode::Stretch: u[i] = total > 0 ? along[i] / total : float(i) / float(last); break;
            case LineTextureMode::Tile: u[i] = width > 1e-6f ? along[i] / width : 0; break;
            case LineTextureMode::DistributePerSegment: u[i] = float(i) / float(last); break;
            case LineTextureMode::RepeatPerSegment: u[i] = float(i); break;
        }
    }
    return u;
}

void LineRenderer::BuildStrip(const Vec3& cameraPosition, std::vector<LineVertex>& out) const {
    out.clear();
    std::vector<Vec3> pts;
    pts.reserve(positions.size() + 1);
    const Transform& t = transform();
    for (const Vec3& p : positions) pts.push_back(useWorldSpace ? p : t.TransformPoint(p));
    // The closing point is a second copy of the first, so the seam has its own vertex pair and u
    // can end at 1 there while it starts at 0.
    if (loop && pts.size() > 2) pts.push_back(pts.front());
    if (pts.size() < 2) return;

    const float alpha = material ? material->alpha() : 1;
    const Color tint = material ? material->color() : Color::White();
    const std::vector<float> u = LineTextureU(pts, textureMode, std::max(startWidth, endWidth) * widthMultiplier);
    float total = 0;
    std::vector<float> along(pts.size(), 0.0f);
    for (size_t i = 1; i < pts.size(); ++i) along[i] = total += glm::length(pts[i] - pts[i - 1]);
    const Vec3 forward = t.forward();
    for (size_t i = 0; i < pts.size(); ++i) {
        const float s = total > 0 ? along[i] / total : float(i) / float(pts.size() - 1);
        // tangent averaged over the two neighbouring segments so joints do not pinch
        const Vec3 a = pts[i > 0 ? i - 1 : i], b = pts[i + 1 < pts.size() ? i + 1 : i];
        Vec3 tangent = Normalized(b - a);
        // On a path that doubles back, such as A, B, A, the neighbours of B coincide and give no
        // direction.
        if (glm::dot(tangent, tangent) < 1e-8f) tangent = Forward();
        const Vec3 facing = alignment == LineAlignment::View ? Normalized(cameraPosition - pts[i]) : forward;
        Vec3 side = Normalized(glm::cross(tangent, facing));
        // A segment pointing straight along the facing direction has no cross product with it, so
        // world up stands in.
        if (glm::dot(side, side) < 1e-8f) side = Normalized(glm::cross(tangent, Up()));
        const float halfWidth = 0.5f * Lerp(startWidth, endWidth, s) * widthMultiplier;
        Color c = colorGradient.Evaluate(s);
        c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * alpha};
        out.push_back({pts[i] - side * halfWidth, Vec2(u[i], 0), c});
        out.push_back({pts[i] + side * halfWidth, Vec2(u[i], 1), c});
    }
}

}  // namespace engine
