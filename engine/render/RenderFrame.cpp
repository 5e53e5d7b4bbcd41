#include "engine/render/RenderFrame.h"

#include <algorithm>
#include <cmath>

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

    // Clip space keeps -w <= x, y, z <= w, so each plane is row 3 of the matrix plus or minus row
    // 0, 1 or 2. The planes are not normalized, which the sign test in Visible does not need.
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

    // Compares the centre's plane value with the box's reach towards that plane. For x >= -1,
    // plane (1, 0, 0, 1), a box at x = -1.5 with extent 0.4 gives -0.5 + 0.4 < 0 and is out;
    // extent 0.5 gives 0 and stays. A box beyond a corner of the frustum can pass all six tests,
    // which costs a draw but loses nothing.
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
            // Taking the next two rows and columns cyclically builds the cofactor's sign in, so no
            // separate (-1)^(r+c) is needed. A scale of (2, 1, 1) gives the diagonal 1, 2, 2, the
            // same direction as the inverse's 0.5, 1, 1.
            int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cof[r][c] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
        }
    }
    // Expansion along the first row, reusing the cofactors just computed.
    float det = a(0, 0) * cof[0][0] + a(0, 1) * cof[0][1] + a(0, 2) * cof[0][2];
    float s = det < 0 ? -1.0f : 1.0f;
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            // Stored column by column. A nearly flat matrix falls back to its own upper 3×3; for a
            // uniform scale, 1e-20 is reached at about 2e-7.
            d.normal[c * 3 + r] = std::fabs(det) < 1e-20f ? a(r, c) : cof[r][c] * s;
        }
    }
    d.color = color;
    return d;
}

// Built on the first call and shared from then on, so all sub-meshes lacking a material have the
// same material pointer and can batch together.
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

// Builds a white dot whose alpha fades from the middle to nothing at the rim, once, and hands out
// the same material to every particle system without its own.
std::shared_ptr<const Material> DefaultParticleMaterial()
{
    static auto m = [] {
        auto tex = std::make_shared<Texture2D>(32, 32, Color::Clear());
        tex->name = "Soft dot";
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // Pixel centres map to -1..1: x = 0 gives -0.96875 and x = 31 gives 0.96875, so
                // the dot is symmetric.
                float dx = (x + 0.5f) / 16 - 1, dy = (y + 0.5f) / 16 - 1;
                // Corners lie further than 1 from the middle and clamp to 0. Squaring the value
                // below makes the edge fade out more gently.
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

// A negative scale turns the triangles' winding around; such copies draw with the other face
// culled, so they go in batches of their own.
bool Mirrored(const Matrix4x4& m)
{
    // The matrix columns are the images of the three axes; their triple product is the
    // determinant. A scale of (-1, 1, 1) gives -1 and is mirrored, (-1, -1, 1) gives 1 and is not,
    // and a zero scale counts as not mirrored.
    Vector3 x{m.At(0, 0), m.At(1, 0), m.At(2, 0)}, y{m.At(0, 1), m.At(1, 1), m.At(2, 1)},
        z{m.At(0, 2), m.At(1, 2), m.At(2, 2)};
    return Vector3::Dot(Vector3::Cross(x, y), z) < 0;
}

// One drawn copy on its way into a batch: what it batches by, and its instance data.
struct Entry {
    // Opaque: material (by first appearance), mesh, sub-mesh, shadow receiving, mirroring.
    // Shadow casters: mesh, sub-mesh, double-sidedness, mirroring (material order unused).
    int materialOrder;
    uint64_t meshId;
    int subMesh;
    bool flag; // receives shadows (opaque) or double-sided (casters)
    bool mirrored;
    uint32_t sequence; // order of appearance, so sorting keeps it within a batch
    float radius;      // of the copy's bounds (opaque); 0 for particles
    // Shared ownership keeps mesh and material alive until Release, by which time the batches hold
    // their own references.
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const Material> material;
    InstanceData data;
};

// Compares the five fields SameBatch tests before it looks at the sequence, so entries that can
// share a batch end up next to each other. A new batching field has to go into both functions.
bool EntryBefore(const Entry* a, const Entry* b)
{
    if (a->materialOrder != b->materialOrder) {
        return a->materialOrder < b->materialOrder;
    }
    if (a->meshId != b->meshId) {
        return a->meshId < b->meshId;
    }
    if (a->subMesh != b->subMesh) {
        return a->subMesh < b->subMesh;
    }
    if (a->flag != b->flag) {
        return a->flag < b->flag;
    }
    if (a->mirrored != b->mirrored) {
        return a->mirrored < b->mirrored;
    }
    // std::sort is not stable; the unique sequence makes the order total and so repeatable from
    // frame to frame.
    return a->sequence < b->sequence;
}

bool SameBatch(const Entry* a, const Entry* b)
{
    return a->materialOrder == b->materialOrder && a->meshId == b->meshId && a->subMesh == b->subMesh &&
           a->flag == b->flag && a->mirrored == b->mirrored;
}

// One unit of back-to-front sorting: a single sub-mesh of a renderer, or a whole particle system
// with all its particles.
struct BlendedItem {
    // Distance from the camera along its forward direction to the centre of the world bounds, not
    // to the nearest point.
    float depth;
    uint32_t sequence;
    std::shared_ptr<const Mesh> mesh;
    int subMesh;
    std::shared_ptr<const Material> material;
    bool receiveShadows;
    bool mirrored;
    uint32_t firstInstance; // into the scratch's blended instances
    uint32_t instanceCount;
};

// A sub-mesh that may throw a shadow, gathered whether or not the camera sees it. FitShadowVolume
// drops those that miss the receivers before they become entries.
struct Caster {
    std::shared_ptr<const Mesh> mesh;
    int subMesh;
    std::shared_ptr<const Material> material;
    Matrix4x4 matrix;
    Bounds bounds;
    bool mirrored;
};

struct Group {
    // Half-open: end is one past the last entry, so end - begin is the instance count.
    uint32_t begin, end; // into the sorted entries
    float largest;
    // The group's place in key order, which settles ties between equal sizes.
    uint32_t sequence;
};

struct SortedParticle {
    float depth;
    uint32_t sequence;
    InstanceData data;
};

// Working lists of the frame being built. They keep their storage from frame to frame, so a
// steady frame allocates nothing; the shared pointers they hold are let go once it is built.
struct Scratch {
    // Raw pointers used just for comparison. They are emptied at the start of each build, because
    // an address may belong to another material by then.
    std::vector<const Material*> materials;
    std::vector<Entry> opaque;
    std::vector<Entry> casterEntries;
    std::vector<Entry*> sorted;
    std::vector<Group> groups;
    std::vector<BlendedItem> blended;
    std::vector<BlendedItem*> blendedSorted;
    std::vector<InstanceData> blendedInstances;
    std::vector<Caster> casters;
    std::vector<Bounds> receivers;
    std::vector<SortedParticle> particles;

    // Empties the lists that hold shared pointers, and those that point into them. clear() keeps
    // the capacity for the next frame.
    void Release()
    {
        opaque.clear();
        casterEntries.clear();
        sorted.clear();
        blended.clear();
        blendedSorted.clear();
        casters.clear();
    }
};

Scratch& TheScratch()
{
    static Scratch scratch;
    return scratch;
}

// Numbers materials by first appearance: A, B, A gives 0, 1, 0. Sorting by this number rather than
// by address keeps the batch order independent of where materials sit in memory. The search is
// linear in the number of distinct materials.
int MaterialOrder(Scratch& s, const Material* m)
{
    for (size_t i = 0; i < s.materials.size(); ++i) {
        if (s.materials[i] == m) {
            return static_cast<int>(i);
        }
    }
    s.materials.push_back(m);
    return static_cast<int>(s.materials.size() - 1);
}

DrawBatch& NewBatch(RenderFrame& frame, std::vector<DrawBatch>& list, const std::shared_ptr<const Mesh>& mesh,
                    int subMesh, const std::shared_ptr<const Material>& material, bool receiveShadows, bool mirrored)
{
    // The returned reference holds until the list grows again, so a batch must be finished before
    // the next one is opened.
    DrawBatch& b = list.emplace_back();
    b.mesh = mesh;
    b.subMesh = subMesh;
    b.material = material;
    b.receiveShadows = receiveShadows;
    b.mirrored = mirrored;
    // The range starts at the current end of the instances; the caller must append this batch's
    // instances right away and count them.
    b.firstInstance = static_cast<uint32_t>(frame.instances.size());
    b.instanceCount = 0;
    return b;
}

// Sorts the entries into batches (by key, each in order of appearance) and appends them.
// `byLargest` orders the batches small first; otherwise they stay in key order.
void AppendBatches(RenderFrame& frame, Scratch& s, std::vector<Entry>& entries, std::vector<DrawBatch>& list,
                   bool opaque)
{
    s.sorted.clear();
    for (Entry& e : entries) {
        // Sorting pointers avoids moving whole entries about. The entries must not be added to
        // while these are in use.
        s.sorted.push_back(&e);
    }
    std::sort(s.sorted.begin(), s.sorted.end(), EntryBefore);
    s.groups.clear();
    // Each pass takes one run of entries with equal keys, i up to but not including j, and
    // remembers the largest radius in it.
    for (uint32_t i = 0; i < s.sorted.size();) {
        uint32_t j = i + 1;
        float largest = s.sorted[i]->radius;
        while (j < s.sorted.size() && SameBatch(s.sorted[j], s.sorted[i])) {
            largest = std::max(largest, s.sorted[j]->radius);
            ++j;
        }
        s.groups.push_back({i, j, largest, static_cast<uint32_t>(s.groups.size())});
        i = j;
    }
    if (opaque) {
        // Small things first, big ones (the table, the floor) last: whatever the small ones
        // cover is then rejected by the depth test before it is shaded, which is where the
        // time goes.
        std::sort(s.groups.begin(), s.groups.end(), [](const Group& a, const Group& b) {
            return a.largest != b.largest ? a.largest < b.largest : a.sequence < b.sequence;
        });
    }
    for (const Group& g : s.groups) {
        const Entry* first = s.sorted[g.begin];
        // For casters the flag means double-sided, so it must not reach receiveShadows. A caster
        // batch takes its first entry's material, and other entries may have different ones:
        // double-sidedness is all they are sure to share.
        DrawBatch& b =
            NewBatch(frame, list, first->mesh, first->subMesh, first->material, opaque && first->flag, first->mirrored);
        for (uint32_t k = g.begin; k < g.end; ++k) {
            frame.instances.push_back(s.sorted[k]->data);
        }
        b.instanceCount = g.end - g.begin;
    }
}

// Fits an orthographic shadow volume along the light around what receives shadows, reaching
// back towards the light far enough to hold every caster in front of them.
bool FitShadowVolume(RenderFrame& frame, const std::vector<Bounds>& receivers, std::vector<Caster>& casters)
{
    // Without a receiver or a caster there is nothing to shadow; false makes the caller turn
    // shadows off for this frame.
    if (receivers.empty() || casters.empty()) {
        return false;
    }
    Vector3 dir = frame.light.direction;
    // An up vector parallel to the light would leave the rotation about it undefined, so a unit
    // direction within about 8 degrees of vertical uses z instead.
    Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3{0, 0, 1} : Vector3::Up();
    Quaternion rotation = Quaternion::LookRotation(dir, up);
    // Rotation alone: the light has no position, and the bounds measured in this space place the
    // volume.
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
    // The depth range starts at the receivers and grows with each caster kept, while the x and y
    // range stays that of the receivers.
    float zMin = area.Min().z, zMax = area.Max().z;
    // Only casters over the receivers' area can throw a shadow on them.
    size_t kept = 0;
    for (size_t i = 0; i < casters.size(); ++i) {
        Caster& c = casters[i];
        Bounds lb = c.bounds.Transformed(lightView);
        if (lb.Max().x < area.Min().x || lb.Min().x > area.Max().x || lb.Max().y < area.Min().y ||
            lb.Min().y > area.Max().y) {
            continue;
        }
        zMin = std::min(zMin, lb.Min().z);
        zMax = std::max(zMax, lb.Max().z);
        // Kept casters are moved down over the dropped ones, in order; the test avoids moving an
        // element onto itself.
        if (kept != i) {
            casters[kept] = std::move(c);
        }
        ++kept;
    }
    casters.resize(kept);
    if (casters.empty()) {
        return false;
    }
    // A margin of 5% of the larger side plus a little, so an area of 10 × 4 gets 0.51 on each side
    // and an area of no size still gets a valid volume.
    float pad = 0.05f * std::max(area.Size().x, area.Size().y) + 0.01f;
    // Negating z swaps the ends: z from -8 to 3 becomes near -3.5 and far 8.5, with 0.5 to spare
    // at both.
    Vector3 lo = area.Min(), hi = area.Max();
    // The light view looks along -z: depth is -z.
    Matrix4x4 projection =
        Matrix4x4::Orthographic(lo.x - pad, hi.x + pad, lo.y - pad, hi.y + pad, -zMax - 0.5f, -zMin + 0.5f);
    frame.light.shadowViewProjection = projection * lightView;
    return true;
}

// FNV-1a over raw bytes: enough to tell whether anything in the shadow map would change.
void HashBytes(uint64_t& h, const void* data, size_t size)
{
    // The hash continues from h, so the order of calls counts. Data must have no padding bytes,
    // whose content would be arbitrary.
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h = (h ^ p[i]) * 1099511628211ull;
    }
}

// Texels across the shadow map: about one per two pixels of the larger side of the screen, so
// a small screen does not pay for a map it cannot show, and never more than the setting.
int ShadowMapSizeFor(int width, int height)
{
    int limit = std::clamp(RenderSettings::shadowMapSize, 64, 8192);
    int wanted = std::max(width, height) / 2;
    // Doubles from 256 until it covers the wanted size: 1920 × 1080 wants 960 and gets 1024. The
    // last step applies the limit, so a setting of 1000 gives 1000 here and one of 100 gives 100.
    int size = 256;
    while (size < wanted && size < limit) {
        size *= 2;
    }
    return std::min(size, limit);
}

} // namespace

// Leaves the camera's matrices, viewport and position as they were, so they mean something only
// while hasCamera is true. The vectors keep their storage.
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

namespace {

// The main camera's matrices and position.
void TakeCamera(RenderFrame& frame, Camera& camera)
{
    frame.hasCamera = true;
    frame.viewport = camera.PixelRect();
    frame.view = camera.WorldToCameraMatrix();
    frame.projection = camera.ProjectionMatrix();
    frame.viewProjection = frame.projection * frame.view;
    frame.cameraPosition = camera.transform->Position();
}

// The first light, if any, and how it throws shadows.
void TakeLight(RenderFrame& frame)
{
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
}

void ClearScratch(Scratch& s)
{
    s.materials.clear();
    s.opaque.clear();
    s.casterEntries.clear();
    s.blended.clear();
    s.blendedInstances.clear();
    s.casters.clear();
    s.receivers.clear();
}

// Every enabled renderer's sub-meshes: visible ones into the opaque or blended lists, shadow
// casters (seen or not) into the casters, and what receives shadows near the camera.
void CollectRenderers(RenderFrame& frame, Scratch& s, const Frustum& frustum, Vector3 forward, bool wantShadows,
                      uint32_t& sequence)
{
    float shadowDistance2 = RenderSettings::shadowDistance * RenderSettings::shadowDistance;
    float minCasterRadius = RenderSettings::shadowCasterMinRadius;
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
        float radius = wb.extents.Length();
        bool casts = wantShadows && r->castShadows && radius >= minCasterRadius;
        for (int sub = 0; sub < subMeshes; ++sub) {
            if (mesh->GetTriangles(sub).empty()) {
                continue;
            }
            std::shared_ptr<const Material> mat = materials[static_cast<size_t>(sub)];
            if (!mat) {
                mat = MissingMaterial();
            }
            if (!mat->IsBlended() && casts) {
                s.casters.push_back({mesh, sub, mat, m, wb, mirrored});
            }
            if (!visible) {
                continue;
            }
            frame.stats.triangles += static_cast<int>(mesh->GetTriangles(sub).size() / 3);
            if (mat->IsBlended()) {
                float depth = Vector3::Dot(wb.center - frame.cameraPosition, forward);
                s.blended.push_back({depth, sequence++, mesh, sub, mat, r->receiveShadows, mirrored,
                                     static_cast<uint32_t>(s.blendedInstances.size()), 1});
                s.blendedInstances.push_back(MakeInstance(m, Color::White()));
                continue;
            }
            opaqueHere = true;
            int order = MaterialOrder(s, mat.get());
            s.opaque.push_back({order, mesh->Id(), sub, r->receiveShadows, mirrored, sequence++, radius, mesh, mat,
                                MakeInstance(m, Color::White())});
        }
        if (visible && opaqueHere && r->receiveShadows &&
            (wb.center - frame.cameraPosition).SqrLength() <= shadowDistance2) {
            s.receivers.push_back(wb);
        }
    }
}

// Every visible particle effect: its particles as instances, sorted far to near when blended.
void CollectParticles(RenderFrame& frame, Scratch& s, const Frustum& frustum, Quaternion cameraRotation,
                      Vector3 forward, uint32_t& sequence)
{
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
        s.particles.clear();
        for (const auto& p : ps->Particles()) {
            Vector3 pos = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
            float size = ps->SizeOf(p);
            Quaternion rot = billboard ? cameraRotation * Quaternion::Euler(0, 0, p.rotation) : Quaternion::Identity();
            Matrix4x4 pm = Matrix4x4::TRS(pos, rot, Vector3::One() * size);
            s.particles.push_back({Vector3::Dot(pos - frame.cameraPosition, forward),
                                   static_cast<uint32_t>(s.particles.size()), MakeInstance(pm, ps->ColorOf(p))});
        }
        frame.stats.particles += static_cast<int>(s.particles.size());
        if (mat->IsBlended()) {
            // Far to near; equal depths keep their order.
            std::sort(s.particles.begin(), s.particles.end(), [](const SortedParticle& a, const SortedParticle& b) {
                return a.depth != b.depth ? a.depth > b.depth : a.sequence < b.sequence;
            });
            float depth = Vector3::Dot(wb.center - frame.cameraPosition, forward);
            s.blended.push_back({depth, sequence++, mesh, 0, mat, false, false,
                                 static_cast<uint32_t>(s.blendedInstances.size()),
                                 static_cast<uint32_t>(s.particles.size())});
            for (const SortedParticle& p : s.particles) {
                s.blendedInstances.push_back(p.data);
            }
        } else {
            int order = MaterialOrder(s, mat.get());
            for (const SortedParticle& p : s.particles) {
                s.opaque.push_back({order, mesh->Id(), 0, true, false, sequence++, 0.0f, mesh, mat, p.data});
            }
        }
    }
}

void AppendBlendedBatches(RenderFrame& frame, Scratch& s)
{
    // Far to near; neighbours that share everything still go in one draw.
    s.blendedSorted.clear();
    for (BlendedItem& b : s.blended) {
        s.blendedSorted.push_back(&b);
    }
    std::sort(s.blendedSorted.begin(), s.blendedSorted.end(), [](const BlendedItem* a, const BlendedItem* b) {
        return a->depth != b->depth ? a->depth > b->depth : a->sequence < b->sequence;
    });
    for (size_t i = 0; i < s.blendedSorted.size();) {
        const BlendedItem& head = *s.blendedSorted[i];
        DrawBatch& batch =
            NewBatch(frame, frame.blended, head.mesh, head.subMesh, head.material, head.receiveShadows, head.mirrored);
        size_t j = i;
        while (j < s.blendedSorted.size() &&
               (j == i || (s.blendedSorted[j]->mesh == head.mesh && s.blendedSorted[j]->subMesh == head.subMesh &&
                           s.blendedSorted[j]->material == head.material &&
                           s.blendedSorted[j]->receiveShadows == head.receiveShadows &&
                           s.blendedSorted[j]->mirrored == head.mirrored))) {
            const BlendedItem& b = *s.blendedSorted[j];
            frame.instances.insert(frame.instances.end(), s.blendedInstances.begin() + b.firstInstance,
                                   s.blendedInstances.begin() + b.firstInstance + b.instanceCount);
            batch.instanceCount += b.instanceCount;
            ++j;
        }
        i = j;
    }
}

// The casters' batches, and a key that changes whenever the shadow map would.
void AppendShadowCasters(RenderFrame& frame, Scratch& s, int screenWidth, int screenHeight, uint32_t& sequence)
{
    frame.light.shadowMapSize = ShadowMapSizeFor(screenWidth, screenHeight);
    uint64_t key = 1469598103934665603ull;
    HashBytes(key, frame.light.shadowViewProjection.m, sizeof frame.light.shadowViewProjection.m);
    HashBytes(key, &frame.light.shadowMapSize, sizeof frame.light.shadowMapSize);
    for (const Caster& c : s.casters) {
        bool doubleSided = c.material->doubleSided;
        s.casterEntries.push_back({0, c.mesh->Id(), c.subMesh, doubleSided, c.mirrored, sequence++, 0.0f, c.mesh,
                                   c.material, MakeInstance(c.matrix, Color::White())});
        uint64_t meshState[2] = {c.mesh->Id(), c.mesh->Version()};
        HashBytes(key, meshState, sizeof meshState);
        HashBytes(key, &c.subMesh, sizeof c.subMesh);
        HashBytes(key, &doubleSided, sizeof doubleSided);
        HashBytes(key, c.matrix.m, sizeof c.matrix.m);
    }
    frame.light.shadowCasterKey = key;
    AppendBatches(frame, s, s.casterEntries, frame.shadowCasters, false);
}

} // namespace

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
    TakeCamera(frame, *camera);
    Quaternion cameraRotation = camera->transform->Rotation();
    Vector3 forward = camera->transform->Forward();
    Frustum frustum(frame.viewProjection);
    TakeLight(frame);
    bool wantShadows = frame.light.enabled && frame.light.shadows;

    Scratch& s = TheScratch();
    ClearScratch(s);
    uint32_t sequence = 0;
    CollectRenderers(frame, s, frustum, forward, wantShadows, sequence);
    CollectParticles(frame, s, frustum, cameraRotation, forward, sequence);
    AppendBatches(frame, s, s.opaque, frame.opaque, true);
    AppendBlendedBatches(frame, s);
    if (wantShadows && FitShadowVolume(frame, s.receivers, s.casters)) {
        AppendShadowCasters(frame, s, screenWidth, screenHeight, sequence);
    } else {
        frame.light.shadows = false;
    }
    s.Release();
}

} // namespace engine
