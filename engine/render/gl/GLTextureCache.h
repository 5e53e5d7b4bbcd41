#pragma once
// The GPU's copies of textures: sent whole when new, only the changed rectangle (with the part
// of each smaller level above it) when a texture changes a rectangle at a time, such as a glyph
// atlas; let go once nobody holds the texture. Private to engine/render.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/GLApi.h"
#include "engine/render/MipChain.h"
#include "engine/render/Texture2D.h"

namespace engine {

class GLTextureCache {
public:
    // Makes the white texture that stands in for none; `textureStorage`: glTexStorage2D exists.
    void Init(bool textureStorage);
    // The texture's GL name, uploaded or brought up to date now (the white one for none).
    GLuint For(const std::shared_ptr<const Texture2D>& tex);
    void ReleaseUnused();
    void Release();
    // What the copies hold on the GPU, their smaller levels included.
    size_t Bytes() const;

private:
    struct GpuTexture {
        std::weak_ptr<const Texture2D> owner;
        uint64_t version = 0;
        GLuint id = 0;
        int width = 0, height = 0;
        // The size and levels its storage was made with (0 levels: none made yet, or no storage
        // API).
        int storageWidth = 0, storageHeight = 0, storageLevels = 0;
        // Kept for a texture that changes a rectangle at a time (a glyph atlas), so a change
        // remakes only the mipmap pixels above it.
        MipChain mips;
    };

    void UploadChange(GpuTexture& g, const Texture2D& tex, int rx, int ry, int rw, int rh);
    void UploadChangedLevels(GpuTexture& g, const uint8_t* pixels, MipChain::Area changed);
    void UploadWhole(GpuTexture& g, const Texture2D& tex);
    void MakeStorage(GpuTexture& g, int levels);
    void UploadLevels(const MipChain& chain) const;

    bool _textureStorage = false;
    GLuint _white = 0;
    std::unordered_map<uint64_t, GpuTexture> _textures;
    std::vector<MipChain::Area> _mipAreas;
};

} // namespace engine
