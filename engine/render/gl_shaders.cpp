/*
 * GLSL sources for the renderer's passes, kept as strings and compiled when the renderer is built.
 * The stages are tied to the C++ side only by attribute slots and uniform names; a misspelt
 * uniform is silently ignored, so rename both sides together. Scene shaders write ungraded colour,
 * the post shader turns it into the final image, and the UI shaders draw over that.
 */
#include "engine/render/gl_shaders.h"

namespace engine::shaders {

// Slots 0-2 come from the mesh and 3-8 from the instance. Normals use the inverse transpose so
// they stay perpendicular under uneven scale: stretching x by 2 halves the normal's x. The result
// is not unit length, so the fragment shader normalizes it.
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
uniform mat4 uViewProj;
uniform mat4 uLightVP;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vEmission;
out vec4 vShadow;
void main() {
    mat4 M = mat4(iM0, iM1, iM2, iM3);
    vec4 w = M * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = transpose(inverse(mat3(M))) * aNormal;
    vColor = aColor * iColor;
    vEmission = iEmission;
    // offset along the normal so lit faces do not shadow themselves
    vShadow = uLightVP * vec4(w.xyz + normalize(vNormal) * 0.03, 1.0);
    gl_Position = uViewProj * w;
}
)";

// SunShadow averages nine lookups around the point: 6 of 9 lit at strength 0.5 gives mix(1, 0.667,
// 0.5), about 0.83. Points outside the map count as lit, and emission.w below 0.5 opts an instance
// out. Point lights fade as the square of the remaining range: at distance 5 of 10 that is 0.25.
// Linear fog from 10 to 50 is half strength at 30.
const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vEmission;
in vec4 vShadow;
uniform int uUnlit;
uniform vec3 uCamPos;
uniform int uHasSun;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunBounce;
uniform vec3 uSky;
uniform vec3 uGround;
uniform float uAmbient;
uniform int uPointCount;
uniform vec4 uPointPos[8];
uniform vec4 uPointColor[8];
uniform int uShadows;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform sampler2DShadow uShadowMap;
uniform int uFogOn;
uniform vec4 uFog;  // start, end, density, mode
uniform vec3 uFogColor;
out vec4 fragColor;

float SunShadow() {
    if (uShadows == 0 || vEmission.w < 0.5) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z - 0.0015));
    lit /= 9.0;
    return mix(1.0, lit, uShadowStrength);
}

void main() {
    vec3 albedo = vColor.rgb;
    vec3 color;
    if (uUnlit != 0) {
        color = albedo + vEmission.rgb;
    } else {
        vec3 n = normalize(vNormal);
        vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5) * uAmbient;
        vec3 direct = vec3(0.0);
        if (uHasSun != 0) {
            ambient += uSunColor * uSunBounce * 0.12;
            direct += max(dot(n, -uSunDir), 0.0) * uSunColor * SunShadow();
        }
        for (int i = 0; i < uPointCount; ++i) {
            vec3 d = uPointPos[i].xyz - vWorld;
            float dist = length(d);
            float k = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
            k *= k;
            direct += max(dot(n, d / max(dist, 1e-4)), 0.0) * uPointColor[i].rgb * k;
            ambient += uPointColor[i].rgb * uPointColor[i].w * k * 0.25;
        }
        color = albedo * (ambient + direct) + vEmission.rgb;
    }
    if (uFogOn != 0) {
        float dist = length(vWorld - uCamPos);
        float f;
        if (uFog.w < 0.5) f = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
        else if (uFog.w < 1.5) f = 1.0 - exp(-uFog.z * dist);
        else f = 1.0 - exp(-(uFog.z * dist) * (uFog.z * dist));
        color = mix(color, uFogColor, f);
    }
    fragColor = vec4(color, vColor.a);
}
)";

// Reads the matrix from the same slots as the lit shader, so both passes can share one vertex
// array and instance buffer.
const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
uniform mat4 uLightVP;
void main() { gl_Position = uLightVP * mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0); }
)";

// Nothing to write: depth is stored without the shader's help, and the shadow target has no
// colour.
const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// Makes one oversized triangle from the vertex number alone: 0, 1 and 2 give (-1,-1), (3,-1) and
// (-1,3). The part on screen is the full -1 to 1 square, with no diagonal seam as two triangles
// might show.
const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel on the near and far planes and takes the direction between them, so no
// camera position is needed. Both gradients start from uHorizon at dir.y = 0 and meet without a
// step. The sun is a tight disc (power 600) plus a wide glow (power 12).
const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uSky;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform int uHasSun;
out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 c = dir.y > 0.0 ? mix(uHorizon, uSky, pow(dir.y, 0.6)) : mix(uHorizon, uGround, pow(-dir.y, 0.4));
    if (uHasSun != 0) {
        float s = max(dot(dir, -uSunDir), 0.0);
        c += uSunColor * (pow(s, 600.0) * 2.0 + pow(s, 12.0) * 0.12);
    }
    fragColor = vec4(c, 1.0);
}
)";

// Sprite vertices arrive in world space, so there is no model matrix.
const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vUV = aUV;
    vColor = aColor;
    vWorld = aPos;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The soft mode needs uv to span 0 to 1 over the sprite: alpha is full out to 0.55 of the radius
// and gone at 1. Almost invisible pixels are discarded.
const char* kSpriteFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
in vec3 vWorld;
uniform int uMode;  // 0 plain, 1 soft round sprite, 2 textured
uniform sampler2D uTex;
uniform vec3 uCamPos;
uniform int uFogOn;
uniform vec4 uFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uMode == 1) {
        float r = length(vUV * 2.0 - 1.0);
        c.a *= 1.0 - smoothstep(0.55, 1.0, r);
    } else if (uMode == 2) {
        c *= texture(uTex, vUV);
    }
    if (c.a < 0.003) discard;
    if (uFogOn != 0 && uFog.w < 0.5) {
        float f = clamp((length(vWorld - uCamPos) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
        c.rgb = mix(c.rgb, uFogColor, f);
    }
    fragColor = c;
}
)";

// The order matters. Exposure counts in stops, so 1 doubles the light; contrast pivots on 0.5;
// tint follows saturation, so a grey image can still be coloured. The factor 1.4142 makes the
// distance 1 at the corners and about 0.71 at the middle of an edge. Clamping comes last, so
// earlier steps may exceed 1.
const char* kPostFragment = R"(#version 330 core
in vec2 vNdc;
uniform sampler2D uScene;
uniform vec3 uTint;
uniform float uExposure;
uniform float uSaturation;
uniform float uContrast;
uniform float uVignette;
uniform vec3 uVignetteColor;
out vec4 fragColor;
void main() {
    vec2 uv = vNdc * 0.5 + 0.5;
    vec3 c = texture(uScene, uv).rgb;
    c *= exp2(uExposure);
    c = (c - 0.5) * uContrast + 0.5;
    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = mix(vec3(luma), c, uSaturation);
    c *= uTint;
    float v = smoothstep(0.35, 1.0, length(uv - 0.5) * 1.4142);
    c = mix(c, uVignetteColor, v * uVignette);
    fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

// Maps pixels counted from the top left to clip space and flips y. On an 800x600 screen (0,0)
// becomes (-1,1) and (400,150) becomes (0,0.5).
const char* kUIVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Plain quads come through here too, with the white texel bound, and keep their vertex colour.
const char* kUIFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUV); }
)";

}  // namespace engine::shaders
