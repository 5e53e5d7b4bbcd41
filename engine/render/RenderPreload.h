#pragma once
// Meshes, materials and textures to have on the GPU before the frame that first shows them: a
// loading screen queues them, and the GL back end takes a few each frame, drawing each mesh once
// where nothing shows, so that frame pays for no uploads or shader builds. Headless, nothing
// takes them; the queue is only a list of shared pointers.
#include <cstddef>
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

namespace engine {

class RenderPreload {
public:
    struct Item {
        std::shared_ptr<const Mesh> mesh; // drawn with the material when set
        std::shared_ptr<const Material> material;
        std::shared_ptr<const Texture2D> texture; // uploaded alone when set
    };

    static void Add(std::shared_ptr<const Mesh> mesh, std::shared_ptr<const Material> material);
    static void Add(std::shared_ptr<const Texture2D> texture);
    static size_t Pending();
    // The oldest queued item, taken off the queue; false when it is empty.
    static bool Take(Item& out);
    static void Clear();
};

} // namespace engine
