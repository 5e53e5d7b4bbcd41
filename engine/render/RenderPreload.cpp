/*
 * Holds one process-wide queue, first in and first out: both Add overloads append to it and Take
 * moves the front item out.
 */
#include "engine/render/RenderPreload.h"

#include <deque>

namespace engine {

namespace {
std::deque<RenderPreload::Item>& Queue()
{
    static std::deque<RenderPreload::Item> queue;
    return queue;
}
} // namespace

void RenderPreload::Add(std::shared_ptr<const Mesh> mesh, std::shared_ptr<const Material> material)
{
    // A pair missing its mesh or its material is dropped silently, so a queued item holds either
    // both or just a texture.
    if (mesh && material) {
        Queue().push_back({std::move(mesh), std::move(material), nullptr});
    }
}

void RenderPreload::Add(std::shared_ptr<const Texture2D> texture)
{
    if (texture) {
        Queue().push_back({nullptr, nullptr, std::move(texture)});
    }
}

size_t RenderPreload::Pending()
{
    return Queue().size();
}

bool RenderPreload::Take(Item& out)
{
    auto& q = Queue();
    if (q.empty()) {
        return false;
    }
    out = std::move(q.front());
    q.pop_front();
    return true;
}

void RenderPreload::Clear()
{
    Queue().clear();
}

} // namespace engine
