#include "engine/render/RenderFrame.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Six planes (a, b, c, d) with a·x + b·y + c·z + d >= 0 inside, from a view-projection matrix.
struct Frustum {
    float planes[6][4];

    explicit Frustum(const Matrix4x4& m)
    {
        for (int i = 0; i < 3; ++i) {
            for (int sign = 0; sign < 2; ++sign) {
                float* p = planes[i * 2 + sign];
                float s = sign ? -1.0f : 1.0f;
                for (int c = 0; c < 4; ++c) {
                    p[c] = m.At(3, c) + s * m.At(i, c);
                }
            }
        }
    }

    bool Visible(const Bounds& b) const
    {
        for (const auto& p : planes) {
            float d = p[0] * b.center.x + p[1] * b.center.y + p[2] * b.center.z + p[3];
            float r = std::fabs(p[0]) * b.extents.x + std::fabs(p[1]) * b.extents.y + std::fabs(p[2]) * b.extents.z;
            if (d + r < 0) {
                return false;
            }
        }
        return true;
    }
};

InstanceData MakeInstance(const Matrix4x4& m, Color color)
{
    InstanceData d;
    std::copy(m.m, m.m + 16, d.model);
    // Normals go through the inverse transpose of the upper 3×3, which is the cofactor matrix
    // over the determinant; the shader normalizes, so only the sign of the determinant matters.
    auto a = [&](int r, int c) { return m.At(r, c); };
    float cof[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cof[r][c] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
        }
    }
    float det = a(0, 0) * cof[0][0] + a(0, 1) * cof[0][1] + a(0, 2) * cof[0][2];
    float s = det < 0 ? -1.0f : 1.0f;
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            d.normal[c * 3 + r] = std::fabs(det) < 1e-20f ? a(r, c) : cof[r][c] * s;
        }
    }
    d.color = color;
    return d;
}

std::shared_ptr<const Material> MissingMaterial()
{
    // Loud on purpose: a sub-mesh without its material should be seen and fixed.
    static auto m = [] {
        auto mat = std::make_shared<Material>("Missing", Color{1, 0, 1, 1});
        mat->unlit = true;
        return mat;
    }();
    return m;
}

std::shared_ptr<const Material> DefaultParticleMaterial()
{
    static auto m = [] {
        auto tex = std::make_shared<Texture2D>(32, 32, Color::Clear());
        tex->name = "Soft dot";
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                float dx = (x + 0.5f) / 16 - 1, dy = (y + 0.5f) / 16 - 1;
                float a = Mathf::Clamp01(1 - std::sqrt(dx * dx + dy * dy));
                tex->SetPixel(x, y, Color{1, 1, 1, a * a});
            }
        }
        auto mat = std::make_shared<Material>("Default particle");
        mat->mainTexture = tex;
        mat->unlit = true;
        mat->blendMode = BlendMode::Transparent;
        mat->doubleSided = true;
        return mat;
    }();
    return m;
}

// Opaque batches: material (by first appearance), mesh, sub-mesh, shadow receiving.
using OpaqueKey = std::tuple<int, uint64_t, int, bool, bool>;
// Shadow casters: only the geometry and face culling matter.
using CasterKey = std::tuple<uint64_t, int, bool, bool>;

// A negative scale turns the triangles' winding around; such copies draw with the other face
// culled, so they go in batches of their own.
bool Mirrored(const Matrix4x4& m)
{
    Vector3 x{m.At(0, 0), m.At(1, 0), m.At(2, 0)}, y{m.At(0, 1), m.At(1, 1), m.At(2, 1)},
        z{m.At(0, 2), m.At(1, 2), m.At(2, 2)};
    return Vector3::Dot(Vector3::Cross(x, y), z) < 0;
}

struct OpaqueGroup {
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const Material> material;
    std::vector<InstanceData> instances;
    float largest = 0; // the biggest instance's bounds radius
};

struct BlendedItem {
    float depth;
    std::shared_ptr<const Mesh> mesh;
    int subMesh;
    std::shared_ptr<const Material> material;
    bool receiveShadows;
    bool mirrored;
    std::vector<InstanceData> instances;
};

struct Caster {
    std::shared_ptr<const Mesh> mesh;
    int subMesh;
    std::shared_ptr<const Material> material;
    Matrix4x4 matrix;
    Bounds bounds;
    bool mirrored;
};

void Append(RenderFrame& frame, std::vector<DrawBatch>& list, std::shared_ptr<const Mesh> mesh, int subMesh,
            std::shared_ptr<const Material> material, bool receiveShadows, bool mirrored,
            const std::vector<InstanceData>& instances)
{
    DrawBatch b;
    b.mesh = std::move(mesh);
    b.subMesh = subMesh;
    b.material = std::move(material);
    b.receiveShadows = receiveShadows;
    b.mirrored = mirrored;
    b.firstInstance = static_cast<uint32_t>(frame.instances.size());
    b.instanceCount = static_cast<uint32_t>(instances.size());
    frame.instances.insert(frame.instances.end(), instances.begin(), instances.end());
    list.push_back(std::move(b));
}

// Fits an orthographic shadow volume along the light around what receives shadows, reaching
// back towards the light far enough to hold every caster in front of them.
bool FitShadowVolume(RenderFrame& frame, const std::vector<Bounds>& receivers, std::vector<Caster>& casters)
{
    if (receivers.empty() || casters.empty()) {
        return false;
    }
    Vector3 dir = frame.light.direction;
    Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3{0, 0, 1} : Vector3::Up();
    Quaternion rotation = Quaternion::LookRotation(dir, up);
    Matrix4x4 lightView = Matrix4x4::TRS(Vector3::Zero(), rotation.Inverse(), Vector3::One());

    Bounds area;
    bool first = true;
    for (const Bounds& b : receivers) {
        Bounds lb = b.Transformed(lightView);
        if (first) {
            area = lb;
            first = false;
        } else {
            area.Encapsulate(lb);
        }
    }
    float zMin = area.Min().z, zMax = area.Max().z;
    // Only casters over the receivers' area can throw a shadow on them.
    std::vector<Caster> kept;
    for (Caster& c : casters) {
        Bounds lb = c.bounds.Transformed(lightView);
        if (lb.Max().x < area.Min().x || lb.Min().x > area.Max().x || lb.Max().y < area.Min().y ||
            lb.Min().y > area.Max().y) {
            continue;
        }
        zMin = std::min(zMin, lb.Min().z);
        zMax = std::max(zMax, lb.Max().z);
        kept.push_back(std::move(c));
    }
    casters = std::move(kept);
    if (casters.empty()) {
        return false;
    }
    float pad = 0.05f * std::max(area.Size().x, area.Size().y) + 0.01f;
    Vector3 lo = area.Min(), hi = area.Max();
    // The light view looks along -z: depth is -z.
    Matrix4x4 projection =
        Matrix4x4::Orthographic(lo.x - pad, hi.x + pad, lo.y - pad, hi.y + pad, -zMax - 0.5f, -zMin + 0.5f);
    frame.light.shadowViewProjection = projection * lightView;
    return true;
}

} // namespace

void RenderFrame::Clear()
{
    hasCamera = false;
    light = RenderFrameLight{};
    instances.clear();
    opaque.clear();
    blended.clear();
    shadowCasters.clear();
    overlay.Clear();
    stats = RenderFrameStats{};
}

void BuildRenderFrame(int screenWidth, int screenHeight, RenderFrame& frame)
{
    frame.Clear();
    frame.width = screenWidth;
    frame.height = screenHeight;
    frame.clearColor = RenderSettings::backgroundColor;
    frame.ambientSky = RenderSettings::ambientSkyColor;
    frame.ambientGround = RenderSettings::ambientGroundColor;

    for (RenderOverlay* overlay : RenderOverlay::All()) {
        overlay->DrawOverlay(frame.overlay, screenWidth, screenHeight);
    }

    Camera* camera = Camera::Main();
    if (!camera) {
        return;
    }
    frame.hasCamera = true;
    frame.viewport = camera->PixelRect();
    frame.view = camera->WorldToCameraMatrix();
    frame.projection = camera->ProjectionMatrix();
    frame.viewProjection = frame.projection * frame.view;
    frame.cameraPosition = camera->transform->Position();
    Quaternion cameraRotation = camera->transform->Rotation();
    Vector3 forward = camera->transform->Forward();
    Frustum frustum(frame.viewProjection);

    if (Light* light = Light::Main()) {
        frame.light.enabled = true;
        frame.light.direction = light->Direction();
        frame.light.color = light->color;
        frame.light.intensity = light->intensity;
        frame.light.shadows = light->shadows != LightShadows::None && RenderSettings::shadowMapSize > 0;
        frame.light.softShadows = light->shadows == LightShadows::Soft;
        frame.light.shadowStrength = Mathf::Clamp01(light->shadowStrength);
        frame.light.shadowBias = light->shadowBias;
    }
    bool wantShadows = frame.light.enabled && frame.light.shadows;

    std::unordered_map<const Material*, int> materialOrder;
    std::map<OpaqueKey, OpaqueGroup> opaque;
    std::vector<BlendedItem> blended;
    std::vector<Caster> casters;
    std::vector<Bounds> receivers;
    float shadowDistance2 = RenderSettings::shadowDistance * RenderSettings::shadowDistance;

    for (Renderer* r : Renderer::AllEnabled()) {
        std::shared_ptr<const Mesh> mesh = r->DrawnMesh();
        if (!mesh || mesh->VertexCount() == 0) {
            continue;
        }
        Matrix4x4 m = r->LocalToWorldMatrix();
        Bounds wb = mesh->bounds.Transformed(m);
        bool visible = frustum.Visible(wb);
        ++(visible ? frame.stats.visibleRenderers : frame.stats.culledRenderers);
        const auto& materials = r->SharedMaterials();
        int subMeshes = std::min(mesh->SubMeshCount(), static_cast<int>(materials.size()));
        bool opaqueHere = false;
        bool mirrored = Mirrored(m);
        for (int s = 0; s < subMeshes; ++s) {
            if (mesh->GetTriangles(s).empty()) {
                continue;
            }
            std::shared_ptr<const Material> mat = materials[static_cast<size_t>(s)];
            if (!mat) {
                mat = MissingMaterial();
            }
            if (!mat->IsBlended() && wantShadows && r->castShadows) {
                casters.push_back({mesh, s, mat, m, wb, mirrored});
            }
            if (!visible) {
                continue;
            }
            frame.stats.triangles += static_cast<int>(mesh->GetTriangles(s).size() / 3);
            if (mat->IsBlended()) {
                float depth = Vector3::Dot(wb.center - frame.cameraPosition, forward);
                blended.push_back(
                    {depth, mesh, s, mat, r->receiveShadows, mirrored, {MakeInstance(m, Color::White())}});
                continue;
            }
            opaqueHere = true;
            auto [it, fresh] = materialOrder.try_emplace(mat.get(), static_cast<int>(materialOrder.size()));
            OpaqueGroup& g = opaque[{it->second, mesh->Id(), s, r->receiveShadows, mirrored}];
            if (g.instances.empty()) {
                g.mesh = mesh;
                g.material = mat;
            }
            g.instances.push_back(MakeInstance(m, Color::White()));
            g.largest = std::max(g.largest, wb.extents.Length());
        }
        if (visible && opaqueHere && r->receiveShadows &&
            (wb.center - frame.cameraPosition).SqrLength() <= shadowDistance2) {
            receivers.push_back(wb);
        }
    }

    std::shared_ptr<const Mesh> quad = Primitives::Quad();
    for (ParticleSystem* ps : ParticleSystem::AllEnabled()) {
        if (ps->ParticleCount() == 0) {
            continue;
        }
        Bounds wb = ps->WorldBounds();
        if (!frustum.Visible(wb)) {
            continue;
        }
        std::shared_ptr<const Mesh> mesh = ps->mesh ? std::shared_ptr<const Mesh>(ps->mesh) : quad;
        std::shared_ptr<const Material> mat =
            ps->material ? std::shared_ptr<const Material>(ps->material) : DefaultParticleMaterial();
        bool billboard = !ps->mesh;
        Matrix4x4 toWorld = LocalToWorldMatrix(ps->transform);
        bool local = ps->main.simulationSpace == ParticleSystemSimulationSpace::Local;
        struct Sorted {
            float depth;
            InstanceData data;
        };
        std::vector<Sorted> items;
        items.reserve(ps->Particles().size());
        for (const auto& p : ps->Particles()) {
            Vector3 pos = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
            float size = ps->SizeOf(p);
            Quaternion rot = billboard ? cameraRotation * Quaternion::Euler(0, 0, p.rotation) : Quaternion::Identity();
            Matrix4x4 pm = Matrix4x4::TRS(pos, rot, Vector3::One() * size);
            items.push_back({Vector3::Dot(pos - frame.cameraPosition, forward), MakeInstance(pm, ps->ColorOf(p))});
        }
        frame.stats.particles += static_cast<int>(items.size());
        if (mat->IsBlended()) {
            std::stable_sort(items.begin(), items.end(),
                             [](const Sorted& a, const Sorted& b) { return a.depth > b.depth; });
        }
        std::vector<InstanceData> instances;
        instances.reserve(items.size());
        for (auto& it : items) {
            instances.push_back(it.data);
        }
        if (mat->IsBlended()) {
            float depth = Vector3::Dot(wb.center - frame.cameraPosition, forward);
            blended.push_back({depth, mesh, 0, mat, false, false, std::move(instances)});
        } else {
            auto [it, fresh] = materialOrder.try_emplace(mat.get(), static_cast<int>(materialOrder.size()));
            OpaqueGroup& g = opaque[{it->second, mesh->Id(), 0, true, false}];
            if (g.instances.empty()) {
                g.mesh = mesh;
                g.material = mat;
            }
            g.instances.insert(g.instances.end(), instances.begin(), instances.end());
        }
    }

    // Small things first, big ones (the table, the floor) last: whatever the small ones cover is
    // then rejected by the depth test before it is shaded, which is where the time goes.
    std::vector<std::pair<const OpaqueKey*, OpaqueGroup*>> groups;
    for (auto& [key, g] : opaque) {
        groups.push_back({&key, &g});
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto& a, const auto& b) { return a.second->largest < b.second->largest; });
    for (auto& [key, g] : groups) {
        Append(frame, frame.opaque, g->mesh, std::get<2>(*key), g->material, std::get<3>(*key), std::get<4>(*key),
               g->instances);
    }

    // Far to near; neighbours that share everything still go in one draw.
    std::stable_sort(blended.begin(), blended.end(),
                     [](const BlendedItem& a, const BlendedItem& b) { return a.depth > b.depth; });
    for (size_t i = 0; i < blended.size();) {
        std::vector<InstanceData> run = blended[i].instances;
        size_t j = i + 1;
        while (j < blended.size() && blended[j].mesh == blended[i].mesh && blended[j].subMesh == blended[i].subMesh &&
               blended[j].material == blended[i].material && blended[j].receiveShadows == blended[i].receiveShadows &&
               blended[j].mirrored == blended[i].mirrored) {
            run.insert(run.end(), blended[j].instances.begin(), blended[j].instances.end());
            ++j;
        }
        Append(frame, frame.blended, blended[i].mesh, blended[i].subMesh, blended[i].material,
               blended[i].receiveShadows, blended[i].mirrored, run);
        i = j;
    }

    if (wantShadows && FitShadowVolume(frame, receivers, casters)) {
        std::map<CasterKey, OpaqueGroup> groups;
        for (const Caster& c : casters) {
            CasterKey key{c.mesh->Id(), c.subMesh, c.material->doubleSided, c.mirrored};
            OpaqueGroup& g = groups[key];
            if (g.instances.empty()) {
                g.mesh = c.mesh;
                g.material = c.material;
            }
            g.instances.push_back(MakeInstance(c.matrix, Color::White()));
        }
        for (auto& [key, g] : groups) {
            Append(frame, frame.shadowCasters, g.mesh, std::get<1>(key), g.material, false, std::get<3>(key),
                   g.instances);
        }
    } else {
        frame.light.shadows = false;
    }
}

} // namespace engine
