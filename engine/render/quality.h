#pragma once
// The three quality levels a player can pick; the renderer applies one at a time.
namespace engine {

enum class QualityLevel { Low, Medium, High };

struct QualitySettings {
    float renderScale = 1;   // the 3D scene renders at this share of the screen size
    int shadowMapSize = 0;   // 0: no shadows
    int msaaSamples = 0;     // 0 or 1: none
    static QualitySettings For(QualityLevel level) {
        switch (level) {
            case QualityLevel::Low: return {0.75f, 0, 0};
            case QualityLevel::Medium: return {1.0f, 1024, 2};
            case QualityLevel::High: return {1.0f, 2048, 4};
        }
        return {};
    }
};

}  // namespace engine
