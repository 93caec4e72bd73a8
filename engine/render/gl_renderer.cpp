/*
 * Turns a gathered frame and a list of UI quads into an off-screen image, which can then be copied
 * to the window or read back as pixels. Impl::Draw drives the work: it sizes the targets, uploads
 * the frame's instance data once, then runs the shadow, scene, grading and UI passes in that
 * order. Uploaded meshes and images are cached by address, checked against their owner and version
 * on use, and dropped once the owner is gone. The passes hand GL state on to each other, so moving
 * one can break the next. The GL names are plain integers released by hand, so destruction needs
 * the context as much as drawing does.
 */
#include "engine/render/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/render/frame_data.h"
#include "engine/render/gl.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {

// Filtering and edges for the bound render-target texture: smooth, and no wrap-around at the borders.
void LinearClampToEdge() {
    // GL's default minifying filter reads mipmaps. These textures have one level only, so without
    // this line they would be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The caller owns the returned shader. On failure the shader is deleted before the throw, and the
// name serves only to say which program the log belongs to.
GLuint Compile(GLenum type, const char* src, const char* name) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader ") + name + " does not compile: " + log);
    }
    return s;
}

// A linked program with a cache of its uniform locations. It has no destructor; Impl deletes the
// id.
struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> locations;
    void Build(const char* vs, const char* fs, const char* name) {
        GLuint v = Compile(GL_VERTEX_SHADER, vs, name), f = Compile(GL_FRAGMENT_SHADER, fs, name);
        id = glCreateProgram();
        glAttachShader(id, v);
        glAttachShader(id, f);
        glLinkProgram(id);
        // Deleting an attached shader only marks it. GL keeps it until the program itself goes, so
        // nothing has to remember v and f.
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048];
            glGetProgramInfoLog(id, sizeof log, nullptr, log);
            throw std::runtime_error(std::string("shader ") + name + " does not link: " + log);
        }
    }
    // Asks GL once per name and remembers the answer. A name the linked program does not use gives
    // -1, which is cached too, and glUniform calls ignore location -1.
    GLint operator[](const char* n) {
        auto it = locations.find(n);
        if (it != locations.end()) return it->second;
        return locations[n] = glGetUniformLocation(id, n);
    }
};

// The GL copy of one Mesh. The weak owner tells whether that mesh still exists without keeping it
// alive, and version tells whether its data has changed since the upload.
struct GLMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    uint32_t version = 0;
    std::weak_ptr<const Mesh> owner;
};

struct GLTexture {
    GLuint id = 0;
    uint32_t version = 0;
    std::weak_ptr<const Image2D> owner;
};

// An off-screen framebuffer with its attachments. The texture flag records whether color names a
// texture or a renderbuffer, since the two need different delete calls.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int w = 0, h = 0, samples = 0;
    bool texture = false;
    // Ends by resetting every field to zero, so a second call does nothing and the next Ensure
    // builds from scratch.
    void Release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (texture && color) glDeleteTextures(1, &color);
        if (!texture && color) glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        *this = {};
    }
    // A colour texture (samples 0) or multisampled colour renderbuffer, with a depth buffer when asked.
    void Ensure(int width, int height, int msaa, bool withDepth) {
        // Called every frame, so it must cost nothing while size, sample count and depth use stay
        // the same. A change in one of them rebuilds the whole target.
        if (fbo && w == width && h == height && samples == msaa && (depth != 0) == withDepth) return;
        Release();
        w = width;
        h = height;
        samples = msaa;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        if (msaa > 1) {
            glGenRenderbuffers(1, &color);
            glBindRenderbuffer(GL_RENDERBUFFER, color);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaa, GL_RGBA8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        } else {
            // Set only on this path, because the grading pass samples the colour. A multisampled
            // renderbuffer cannot be sampled that way and has to be resolved first.
            texture = true;
            glGenTextures(1, &color);
            glBindTexture(GL_TEXTURE_2D, color);
            // Null data reserves storage without filling it, so the contents are undefined until a
            // pass clears or covers the target.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            LinearClampToEdge();
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        }
        if (withDepth) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            // Depth must have the same sample count as colour, or the framebuffer is incomplete.
            if (msaa > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaa, GL_DEPTH24_STENCIL8, w, h);
            else glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw std::runtime_error("cannot make a render target of " + std::to_string(w) + "x" + std::to_string(h));
    }
};

void SetVec3(GLint loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }
void SetColor3(GLint loc, const Color& c) { glUniform3f(loc, c.r, c.g, c.b); }

}  // namespace

struct GLRenderer::Impl {
    Program lit, shadow, sky, sprite, post, ui;
    // A core context refuses to draw without a bound vertex array, even when the shader makes its
    // own vertices. emptyVao serves those draws.
    GLuint emptyVao = 0, instanceVbo = 0, spriteVao = 0, spriteVbo = 0, uiVao = 0, uiVbo = 0, white = 0;
    Target msaa, scene, output;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    // Both caches are keyed by raw address. An address can be reused after its object dies, so a
    // hit counts only after the owner check in MeshFor or TextureFor.
    std::unordered_map<const Mesh*, GLMesh> meshes;
    std::unordered_map<const Image2D*, GLTexture> textures;
    // Scratch storage kept between frames: clearing a vector keeps its capacity, so a steady scene
    // soon stops allocating.
    std::vector<InstanceData> instances;
    std::vector<float> uiVerts;
    int drawCalls = 0, triangles = 0;

    Impl() {
        lit.Build(shaders::kLitVertex, shaders::kLitFragment, "lit");
        shadow.Build(shaders::kShadowVertex, shaders::kShadowFragment, "shadow");
        sky.Build(shaders::kSkyVertex, shaders::kSkyFragment, "sky");
        sprite.Build(shaders::kSpriteVertex, shaders::kSpriteFragment, "sprite");
        // Grading shares the sky's vertex shader, because both need nothing more than a triangle
        // that covers the screen.
        post.Build(shaders::kSkyVertex, shaders::kPostFragment, "post");
        ui.Build(shaders::kUIVertex, shaders::kUIFragment, "ui");
        glGenVertexArrays(1, &emptyVao);
        glGenBuffers(1, &instanceVbo);
        glGenVertexArrays(1, &spriteVao);
        glGenBuffers(1, &spriteVbo);
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        glEnableVertexAttribArray(0);
        // The attribute call stores the buffer now bound to GL_ARRAY_BUFFER in the vertex array.
        // Later uploads refill the same buffer name, so this layout stays valid and is set once.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), (void*)offsetof(SpriteVertex, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), (void*)offsetof(SpriteVertex, uv));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), (void*)offsetof(SpriteVertex, color));
        glGenVertexArrays(1, &uiVao);
        glGenBuffers(1, &uiVbo);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        for (int i = 0; i < 3; ++i) glEnableVertexAttribArray(GLuint(i));
        // One UI vertex is 8 floats: position in 0-1, uv in 2-3, colour in 4-7. DrawUI writes the
        // same order and divides by 8 to count vertices, so the three places must change together.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float), (void*)0);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float), (void*)(2 * sizeof(float)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), (void*)(4 * sizeof(float)));
        glBindVertexArray(0);
        // One opaque white texel stands in wherever there is no usable image. Multiplying by white
        // leaves the vertex colour as it is, so the shaders need no untextured variant.
        glGenTextures(1, &white);
        glBindTexture(GL_TEXTURE_2D, white);
        const uint8_t px[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        // A filter without mipmaps is needed here as well, as the texture has a single level.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }

    // Target and Program do not free themselves, so each must be released here by name. A new GL
    // object in Impl needs its own line.
    ~Impl() {
        for (auto& [k, m] : meshes) ReleaseMesh(m);
        for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
        msaa.Release();
        scene.Release();
        output.Release();
        ReleaseShadow();
        GLuint vaos[] = {emptyVao, spriteVao, uiVao};
        glDeleteVertexArrays(3, vaos);
        GLuint bufs[] = {instanceVbo, spriteVbo, uiVbo};
        glDeleteBuffers(3, bufs);
        glDeleteTextures(1, &white);
        for (Program* p : {&lit, &shadow, &sky, &sprite, &post, &ui}) glDeleteProgram(p->id);
    }

    static void ReleaseMesh(GLMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }

    void ReleaseShadow() {
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        shadowFbo = shadowTex = 0;
        shadowSize = 0;
    }

    // Makes the shadow map match the requested size. A size of 0 frees it, which is how Draw drops
    // the memory while shadows are off.
    void EnsureShadow(int size) {
        if (size == shadowSize) return;
        ReleaseShadow();
        if (size <= 0) return;
        shadowSize = size;
        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        LinearClampToEdge();
        // Lets the shader read the map through sampler2DShadow: a lookup returns how far the test
        // "reference <= stored depth" passes, so 1 means lit. With linear filtering the results of
        // neighbouring texels may be blended, which softens the edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        // There is no colour attachment, so colour output must be switched off for the framebuffer
        // to be complete. glDrawBuffers is used because GLES 3.0 has no glDrawBuffer.
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }

    // Returns the GL copy of the batch's mesh, uploading it when it is new, changed or belongs to
    // another owner. An upload leaves the mesh's vertex array bound but a cache hit does not, so
    // callers bind it themselves.
    GLMesh& MeshFor(const MeshBatch& b) {
        GLMesh& m = meshes[b.mesh];
        // If the old mesh died and a new one took its address, lock() gives null or another
        // pointer. That differs from keepAlive and forces an upload even when the version numbers
        // agree.
        const bool stale = m.owner.lock() != b.keepAlive;
        if (m.vao && !stale && m.version == b.mesh->version) return m;
        // GL names are made once per entry. A re-upload refills the same buffers, so nothing leaks
        // when a mesh changes.
        if (!m.vao) {
            glGenVertexArrays(1, &m.vao);
            glGenBuffers(1, &m.vbo);
            glGenBuffers(1, &m.ibo);
        }
        m.owner = b.keepAlive;
        m.version = b.mesh->version;
        m.count = GLsizei(b.mesh->indices.size());
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.mesh->vertices.size() * sizeof(MeshVertex)), b.mesh->vertices.data(),
                     GL_STATIC_DRAW);
        // The index buffer binding is stored in the bound vertex array, so this has to come after
        // glBindVertexArray. The draw call then finds the indices by itself.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(b.mesh->indices.size() * sizeof(uint32_t)),
                     b.mesh->indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, normal));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, color));
        // Slots 3 to 8 hold the model matrix columns, colour and emission. Divisor 1 steps them
        // once per instance instead of once per vertex. Their pointers are left to BindInstances,
        // as they change with each draw.
        for (GLuint a = 3; a <= 8; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        return m;
    }

    // Forgets GL copies of meshes and images nothing holds any more.
    void Sweep() {
        // The iterator moves on by erase's result or by ++it, not both, because erasing makes the
        // old iterator invalid.
        for (auto it = meshes.begin(); it != meshes.end();)
            if (it->second.owner.expired()) {
                ReleaseMesh(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        for (auto it = textures.begin(); it != textures.end();)
            if (it->second.owner.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
    }

    // Gives the GL texture of an image, uploading it on first use or after a change. It binds to
    // whichever texture unit is active, so callers keep unit 0 selected.
    GLuint TextureFor(const std::shared_ptr<const Image2D>& img, bool repeat) {
        // GL reads width * height * 4 bytes from the pointer, so a 2x2 image needs 16. A shorter
        // buffer would be read past its end; such images get the white texel. Widening to size_t
        // first keeps the product from overflowing int.
        if (!img || img->width <= 0 || img->height <= 0 ||
            img->rgba.size() < size_t(img->width) * size_t(img->height) * 4)
            return white;
        GLTexture& t = textures[img.get()];
        if (t.id && t.owner.lock() == img && t.version == img->version) return t.id;
        if (!t.id) glGenTextures(1, &t.id);
        t.owner = img;
        t.version = img->version;
        glBindTexture(GL_TEXTURE_2D, t.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img->rgba.data());
        // Must follow the upload, as it builds the smaller levels from level 0. The minifying
        // filter below needs them.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        return t.id;
    }

    // Points the per-instance slots of the bound vertex array at the slice starting at instance
    // first. GL 3.3 has no draw call with a base instance, so the offset goes into the pointers:
    // first = 10 starts 10 * sizeof(InstanceData) bytes in.
    void BindInstances(size_t first) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const size_t base = first * sizeof(InstanceData);
        // A mat4 attribute takes four slots, one per column. The offsets start at the base itself,
        // so the matrix must stay the first member of InstanceData.
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), (void*)(base + c * sizeof(Vec4)));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), (void*)(base + offsetof(InstanceData, color)));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), (void*)(base + offsetof(InstanceData, emission)));
    }

    // Draws all instances of a batch with one call. The caller has already selected the program,
    // set its uniforms and uploaded the instances; first is where this batch begins in that
    // upload.
    void DrawBatch(const MeshBatch& b, size_t first) {
        GLMesh& m = MeshFor(b);
        glBindVertexArray(m.vao);
        BindInstances(first);
        glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, GLsizei(b.instances.size()));
        ++drawCalls;
        // Three indices make a triangle: 36 indices and 10 instances add 120. Shadow draws pass
        // through here too, so a shadow-casting batch counts twice.
        triangles += int(m.count / 3 * GLsizei(b.instances.size()));
    }

    // Builds the world-to-light clip matrix. The shadow pass renders with it and the lit shader
    // looks up with it, so both must get the same value.
    Mat4 ShadowMatrix(const FrameData& f) const {
        // cover the near part of the view, where shadows read; snap to texels so they do not shimmer
        const float reach = std::min(60.0f, f.farPlane);
        // With a far plane of 1000, reach is 60, the radius 36 and the centre 27 units ahead of
        // the camera, so the map spans 72 units across. A far plane of 20 gives a radius of 12 and
        // a sharper map.
        const float radius = reach * 0.6f;
        Vec3 centre = f.cameraPosition + f.cameraForward * (reach * 0.45f);
        const Vec3 dir = Normalized(f.sunDirection);
        // lookAt needs an up vector that is not parallel to the view direction. With the sun
        // almost straight overhead Y would be, so Z takes over.
        const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        Mat4 view = glm::lookAtLH(centre - dir * radius * 2.0f, centre, up);
        const float texel = 2 * radius / float(std::max(1, shadowSize));
        Vec4 c = view * Vec4(centre, 1);
        c.x = std::floor(c.x / texel) * texel;
        c.y = std::floor(c.y / texel) * texel;
        const Vec3 snapped = Vec3(glm::inverse(view) * c);
        view = glm::lookAtLH(snapped - dir * radius * 2.0f, snapped, up);
        // The eye stands two radii back from the centre and the box is four radii deep, so the
        // centre lies midway: with radius 36, at depth 72 of 144. Casters between the sun and the
        // view are thus included.
        return glm::orthoLH_NO(-radius, radius, -radius, radius, 0.1f, radius * 4.0f) * view;
    }

    // glUniform writes to the program in use, so p must already be current. The mode travels as a
    // float in the fourth component, and the shader tells the modes apart by thresholds at 0.5 and
    // 1.5.
    void SetFog(Program& p, const FrameData& f) {
        glUniform1i(p["uFogOn"], f.fog ? 1 : 0);
        glUniform4f(p["uFog"], f.fogStart, f.fogEnd, f.fogDensity, float(int(f.fogMode)));
        SetColor3(p["uFogColor"], f.fogColor);
        SetVec3(p["uCamPos"], f.cameraPosition);
    }

    // Renders one frame into output; showing or reading it is a separate call. Without a camera
    // the scene is just the cleared horizon colour, but grading and UI still run, so menus work
    // with no world loaded.
    void Draw(const FrameData& f, const UIDrawList& uiList, int outW, int outH, const QualitySettings& q,
              RenderStats& stats) {
        drawCalls = triangles = 0;
        // The caches are pruned only here, so the GL copy of a dropped mesh or image lives until
        // the next Draw.
        Sweep();
        // The scene may render smaller than the output: width 1920 at scale 0.5 gives 960, and
        // scale 0.1 is raised to 0.25, giving 480. The outer max keeps a tiny output from rounding
        // to zero.
        const int rw = std::max(1, int(std::lround(float(outW) * std::clamp(q.renderScale, 0.25f, 1.0f))));
        const int rh = std::max(1, int(std::lround(float(outH) * std::clamp(q.renderScale, 0.25f, 1.0f))));
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // Asking for more samples than the driver supports is an error, so the setting is capped.
        // A result of 0 or 1 means drawing straight into scene.
        const int samples = std::min(q.msaaSamples, int(maxSamples));
        if (samples > 1) msaa.Ensure(rw, rh, samples, true);
        else msaa.Release();
        // scene carries depth only when geometry is drawn into it directly. With multisampling the
        // depth lives in msaa, and scene just receives the resolved colour.
        scene.Ensure(rw, rh, 0, samples <= 1);
        output.Ensure(outW, outH, 0, false);

        // every instance of the frame in one upload; batches draw from their slice
        instances.clear();
        // Start of each batch in the shared buffer, by batch index. Opaque batches of 3, 5 and 2
        // instances start at 0, 3 and 8, and the first transparent one at 10.
        std::vector<size_t> opaqueFirst, transFirst;
        for (const MeshBatch& b : f.opaque) {
            opaqueFirst.push_back(instances.size());
            instances.insert(instances.end(), b.instances.begin(), b.instances.end());
        }
        for (const MeshBatch& b : f.transparentBatches) {
            transFirst.push_back(instances.size());
            instances.insert(instances.end(), b.instances.begin(), b.instances.end());
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(InstanceData)), instances.data(),
                     GL_STREAM_DRAW);

        const bool shadows = f.hasCamera && f.hasSun && f.sunShadows && q.shadowMapSize > 0;
        EnsureShadow(shadows ? q.shadowMapSize : 0);
        Mat4 lightVP(1);
        glEnable(GL_CULL_FACE);
        // Front faces are clockwise, opposite to GL's default. Meshes wound the other way would
        // show their insides.
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        if (shadows) {
            lightVP = ShadowMatrix(f);
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
            glViewport(0, 0, shadowSize, shadowSize);
            // glClear obeys the depth mask, so depth writes must be on before the clear, or last
            // frame's shadows would remain.
            glDepthMask(GL_TRUE);
            glEnable(GL_DEPTH_TEST);
            glClear(GL_DEPTH_BUFFER_BIT);
            // Pushes stored depths slightly away from the light so surfaces do not shadow
            // themselves. The lit shaders add a normal offset and a depth bias for the same
            // reason, so tune the three together.
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.5f, 2.0f);
            glUseProgram(shadow.id);
            glUniformMatrix4fv(shadow["uLightVP"], 1, GL_FALSE, &lightVP[0][0]);
            // The index runs over all opaque batches, including those that cast nothing, so that i
            // still matches opaqueFirst.
            for (size_t i = 0; i < f.opaque.size(); ++i)
                if (f.opaque[i].castShadows) DrawBatch(f.opaque[i], opaqueFirst[i]);
            glDisable(GL_POLYGON_OFFSET_FILL);
        }

        glBindFramebuffer(GL_FRAMEBUFFER, samples > 1 ? msaa.fbo : scene.fbo);
        glViewport(0, 0, rw, rh);
        glDepthMask(GL_TRUE);
        glClearColor(f.horizonColor.r, f.horizonColor.g, f.horizonColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const Mat4 viewProj = f.projection * f.view;
        if (f.hasCamera) {
            glDisable(GL_DEPTH_TEST);
            glDepthMask(GL_FALSE);
            glUseProgram(sky.id);
            const Mat4 inv = glm::inverse(viewProj);
            glUniformMatrix4fv(sky["uInvViewProj"], 1, GL_FALSE, &inv[0][0]);
            SetColor3(sky["uSky"], f.skyColor);
            SetColor3(sky["uHorizon"], f.horizonColor);
            SetColor3(sky["uGround"], f.fog ? f.fogColor : f.groundColor);
            SetVec3(sky["uSunDir"], Normalized(f.sunDirection));
            SetVec3(sky["uSunColor"], f.sunColor);
            glUniform1i(sky["uHasSun"], f.hasSun ? 1 : 0);
            glBindVertexArray(emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++drawCalls;

            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
            glDepthMask(GL_TRUE);
            glUseProgram(lit.id);
            glUniformMatrix4fv(lit["uViewProj"], 1, GL_FALSE, &viewProj[0][0]);
            glUniformMatrix4fv(lit["uLightVP"], 1, GL_FALSE, &lightVP[0][0]);
            glUniform1i(lit["uHasSun"], f.hasSun ? 1 : 0);
            SetVec3(lit["uSunDir"], Normalized(f.sunDirection));
            SetVec3(lit["uSunColor"], f.sunColor);
            glUniform1f(lit["uSunBounce"], f.sunBounce);
            SetColor3(lit["uSky"], f.skyColor);
            SetColor3(lit["uGround"], f.groundColor);
            glUniform1f(lit["uAmbient"], f.ambientIntensity * 0.55f);
            Vec4 pos[8], col[8];
            // The lit shader's arrays hold 8 lights. Of 11 lights the first 8 in list order are
            // used and the rest ignored; raising the limit means changing pos, col and both shader
            // arrays.
            const int n = int(std::min<size_t>(f.pointLights.size(), 8));
            for (int i = 0; i < n; ++i) {
                const auto& p = f.pointLights[size_t(i)];
                // The spare fourth components carry the range and the bounce, which the shader
                // reads back as w.
                pos[i] = Vec4(p.position, p.range);
                col[i] = Vec4(p.color, p.bounce);
            }
            glUniform1i(lit["uPointCount"], n);
            if (n) {
                glUniform4fv(lit["uPointPos"], n, &pos[0].x);
                glUniform4fv(lit["uPointColor"], n, &col[0].x);
            }
            glUniform1i(lit["uShadows"], shadows ? 1 : 0);
            glUniform1f(lit["uShadowStrength"], f.shadowStrength);
            // shadowSize is 0 while shadows are off, and the max keeps the division finite.
            glUniform2f(lit["uShadowTexel"], 1.0f / float(std::max(1, shadowSize)), 1.0f / float(std::max(1, shadowSize)));
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadows ? shadowTex : 0);
            glUniform1i(lit["uShadowMap"], 1);
            // The shadow map stays on unit 1 for the whole pass. Unit 0 must be active again,
            // because every later texture bind goes to the active unit.
            glActiveTexture(GL_TEXTURE0);
            SetFog(lit, f);
            for (size_t i = 0; i < f.opaque.size(); ++i) {
                glUniform1i(lit["uUnlit"], f.opaque[i].unlit ? 1 : 0);
                DrawBatch(f.opaque[i], opaqueFirst[i]);
            }

            // transparent: back to front, blended, no depth writes
            if (!f.transparent.empty()) {
                glEnable(GL_BLEND);
                // Alpha gets its own source factor so an opaque target stays opaque: source alpha
                // 0.5 over 1 gives 0.5 + 0.5 = 1, whereas SRC_ALPHA would give 0.25 + 0.5 = 0.75.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
                glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
                glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(f.sprites.size() * sizeof(SpriteVertex)), f.sprites.data(),
                             GL_STREAM_DRAW);
                // Mesh batches and sprites are mixed in one sorted list, so program and culling
                // are set again for each item. Grouping by kind would save state changes but break
                // the blending order.
                for (const TransparentItem& item : f.transparent) {
                    // A batch index of 0 or more means an instanced mesh; a negative one means a
                    // run of sprite vertices.
                    if (item.batch >= 0) {
                        glEnable(GL_CULL_FACE);
                        glUseProgram(lit.id);
                        glUniform1i(lit["uUnlit"], 0);
                        DrawBatch(f.transparentBatches[size_t(item.batch)], transFirst[size_t(item.batch)]);
                        continue;
                    }
                    glDisable(GL_CULL_FACE);
                    glUseProgram(sprite.id);
                    glUniformMatrix4fv(sprite["uViewProj"], 1, GL_FALSE, &viewProj[0][0]);
                    SetFog(sprite, f);
                    // A texture wins over the soft flag. The numbers match uMode in the sprite
                    // shader.
                    const int mode = item.texture ? 2 : (item.softSprite ? 1 : 0);
                    glUniform1i(sprite["uMode"], mode);
                    glBindTexture(GL_TEXTURE_2D, mode == 2 ? TextureFor(item.texture, true) : white);
                    glUniform1i(sprite["uTex"], 0);
                    glBindVertexArray(spriteVao);
                    glDrawArrays(GL_TRIANGLES, GLint(item.firstVertex), GLsizei(item.vertexCount));
                    ++drawCalls;
                    triangles += int(item.vertexCount / 3);
                }
                glDepthMask(GL_TRUE);
                glDisable(GL_BLEND);
                glEnable(GL_CULL_FACE);
            }
        }

        if (samples > 1) {
            // Resolves the samples into a texture the grading pass can read. Both rectangles are
            // the same size, as GL requires when the source is multisampled.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene.fbo);
            glBlitFramebuffer(0, 0, rw, rh, 0, 0, rw, rh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }

        // grading pass, which also scales the scene up to the output size
        glDisable(GL_DEPTH_TEST);
        // The full-screen triangle winds counter-clockwise, which counts as a back face here, so
        // culling has to be off. It stays off for the UI, whose quads may then wind either way.
        glDisable(GL_CULL_FACE);
        glBindFramebuffer(GL_FRAMEBUFFER, output.fbo);
        glViewport(0, 0, outW, outH);
        glUseProgram(post.id);
        glBindTexture(GL_TEXTURE_2D, scene.color);
        glUniform1i(post["uScene"], 0);
        SetColor3(post["uTint"], f.post.tint);
        glUniform1f(post["uExposure"], f.post.exposure);
        glUniform1f(post["uSaturation"], f.post.saturation);
        glUniform1f(post["uContrast"], f.post.contrast);
        glUniform1f(post["uVignette"], f.post.vignette);
        SetColor3(post["uVignetteColor"], f.post.vignetteColor);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++drawCalls;

        // The UI goes on after grading and at output size, so exposure, vignette and render scale
        // do not touch it.
        DrawUI(uiList, outW, outH);
        glBindVertexArray(0);
        stats.drawCalls = drawCalls;
        stats.triangles = triangles;
    }

    // Draws the batches in list order, later ones on top. It relies on the grading pass for the
    // bound output, the full viewport and the disabled depth test.
    void DrawUI(const UIDrawList& list, int w, int h) {
        if (list.batches.empty()) return;
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(ui.id);
        glUniform2f(ui["uScreen"], float(w), float(h));
        glUniform1i(ui["uTex"], 0);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        for (const UIDrawBatch& b : list.batches) {
            if (b.quads.empty()) continue;
            uiVerts.clear();
            for (const UIQuad& q : b.quads) {
                // Splits a quad into triangles 0-1-2 and 0-2-3, which fits only if the corners run
                // around its outline. One quad gives 6 vertices, or 48 floats.
                for (int k : {0, 1, 2, 0, 2, 3})
                    uiVerts.insert(uiVerts.end(), {q.pos[k].x, q.pos[k].y, q.uv[k].x, q.uv[k].y, q.color.r, q.color.g,
                                                   q.color.b, q.color.a});
            }
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVerts.size() * sizeof(float)), uiVerts.data(), GL_STREAM_DRAW);
            glBindTexture(GL_TEXTURE_2D, b.texture ? TextureForUI(b.texture) : white);
            if (b.clip) {
                // For h = 720, a clip rect with y 100 and height 50 has its lower edge at 720 -
                // 100 - 50 = 570. Negative sizes are raised to 0, because glScissor rejects them.
                glEnable(GL_SCISSOR_TEST);
                // clip rects are top-left based; GL counts from the bottom
                glScissor(GLint(b.clipRect.x), GLint(float(h) - b.clipRect.y - b.clipRect.w), GLsizei(std::max(0.0f, b.clipRect.z)),
                          GLsizei(std::max(0.0f, b.clipRect.w)));
            }
            glDrawArrays(GL_TRIANGLES, 0, GLsizei(uiVerts.size() / 8));
            ++drawCalls;
            // The scissor also limits clears and blits, so leaving it on would cut off later
            // batches and the next frame.
            if (b.clip) glDisable(GL_SCISSOR_TEST);
        }
        glDisable(GL_BLEND);
    }

    GLuint TextureForUI(const std::shared_ptr<const Image2D>& img) {
        // UI images are not tiled: clamp, so atlas edges do not bleed
        return TextureFor(img, false);
    }
};

GLRenderer::GLRenderer() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr must see the whole of Impl to delete it, and the header only
// declares it.
GLRenderer::~GLRenderer() = default;

void GLRenderer::Draw(const FrameData& frame, const UIDrawList& ui, int width, int height, const QualitySettings& q,
                      RenderStats& stats) {
    impl_->Draw(frame, ui, width, height, q, stats);
}

// Copies the last drawn output to the window, stretching it when the sizes differ. The default
// framebuffer is left bound for both reading and drawing.
void GLRenderer::PresentToDefault(int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->output.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, impl_->output.w, impl_->output.h, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Returns false and leaves the arguments alone if nothing has been drawn yet. Otherwise it
// replaces the buffer with tightly packed RGBA, 4 bytes a pixel. glReadPixels waits for the GPU,
// so this is slow to call every frame.
bool GLRenderer::ReadOutput(std::vector<uint8_t>& rgba, int& width, int& height) {
    const Target& o = impl_->output;
    if (!o.fbo) return false;
    width = o.w;
    height = o.h;
    rgba.assign(size_t(width) * size_t(height) * 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, o.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL rows run bottom up; images run top down
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from both ends towards the middle. With height 5, rows 0 and 4 then 1 and 3
    // change places, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + size_t(y) * row;
        uint8_t* b = rgba.data() + size_t(height - 1 - y) * row;
        std::copy(a, a + row, tmp.data());
        std::copy(b, b + row, a);
        std::copy(tmp.data(), tmp.data() + row, b);
    }
    return true;
}

}  // namespace engine
