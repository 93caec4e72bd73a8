#pragma once
// A ribbon through a list of points, with widths and a colour gradient along it.
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/color_gradient.h"

namespace engine {

class Material;

enum class LineTextureMode { Stretch, Tile, DistributePerSegment, RepeatPerSegment };
// View: the ribbon turns to face the camera. TransformZ ("local"): it lies across its object's forward axis.
enum class LineAlignment { View, TransformZ };
enum class ShadowCasting { Off, On };

struct LineVertex {
    Vec3 position{0};
    Vec2 uv{0};
    Color color;
};

class LineRenderer : public Component {
public:
    std::vector<Vec3> positions;
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 0.2f, endWidth = 0.2f;
    float widthMultiplier = 1;
    ColorGradient colorGradient;
    std::shared_ptr<Material> material;  // its "_Alpha" and colour scale the line
    LineTextureMode textureMode = LineTextureMode::Stretch;
    LineAlignment alignment = LineAlignment::View;
    ShadowCasting shadowCastingMode = ShadowCasting::Off;
    bool receiveShadows = false;

    int positionCount() const { return int(positions.size()); }
    void SetPositionCount(int n) { positions.resize(size_t(std::max(0, n))); }
    void SetPosition(int i, const Vec3& p);
    Vec3 GetPosition(int i) const { return i >= 0 && i < positionCount() ? positions[size_t(i)] : Vec3(0); }
    void SetPositions(const std::vector<Vec3>& p) { positions = p; }
    void SetColors(const Color& start, const Color& end) { colorGradient = ColorGradient::TwoColors(start, end); }

    // The ribbon as a triangle strip (two vertices per point) in world space.
    void BuildStrip(const Vec3& cameraPosition, std::vector<LineVertex>& out) const;
};

// Texture u along the points for a mode: stretch runs 0..1 over the length; tile repeats once per
// width of length; distribute-per-segment gives each segment an equal share of 0..1; repeat-per-segment
// repeats once per segment.
std::vector<float> LineTextureU(const std::vector<Vec3>& points, LineTextureMode mode, float width);

}  // namespace engine
