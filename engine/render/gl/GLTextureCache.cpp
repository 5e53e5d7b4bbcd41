/*
 * Keeps one GL texture per Texture2D id and brings it up to date when the texture is asked for.
 * For compares versions, then sends either the changed rectangle or the whole picture, and both
 * paths work on the texture For has just bound. Smaller levels are built on the CPU by MipChain,
 * unless the texture uses point filtering. Init must run first with a current GL context, and
 * ReleaseUnused has to be called to free the copies of textures that are gone.
 */
#include "engine/render/gl/GLTextureCache.h"

namespace engine {

void GLTextureCache::Init(bool textureStorage)
{
    _textureStorage = textureStorage;
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GLuint GLTextureCache::For(const std::shared_ptr<const Texture2D>& tex)
{
    if (!tex) {
        return _white;
    }
    // A first request creates an entry with id 0, so the id check below tells it from a real copy
    // whose version happens to be 0.
    GpuTexture& g = _textures[tex->Id()];
    // A hit returns without binding, while an upload leaves the texture bound, so callers can't
    // rely on the binding.
    if (g.id && g.version == tex->Version()) {
        return g.id;
    }
    int rx = 0, ry = 0, rw = 0, rh = 0;
    // Asked before the fields below are overwritten, since ChangedSince needs the version last
    // uploaded. A rectangle fits only into a level 0 of the same size.
    bool partial =
        g.id && g.width == tex->Width() && g.height == tex->Height() && tex->ChangedSince(g.version, rx, ry, rw, rh);
    if (!g.id) {
        glGenTextures(1, &g.id);
    }
    // A weak reference: the cache doesn't keep the texture alive, and ReleaseUnused can see when
    // it is gone.
    g.owner = tex;
    g.version = tex->Version();
    g.width = tex->Width();
    g.height = tex->Height();
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (partial) {
        UploadChange(g, *tex, rx, ry, rw, rh);
    } else {
        UploadWhole(g, *tex);
    }
    // Read after the upload, because MakeStorage may have replaced the name.
    return g.id;
}

// Only the changed rectangle goes up (new glyphs in an atlas, say), with the part of each
// smaller level above it.
void GLTextureCache::UploadChange(GpuTexture& g, const Texture2D& tex, int rx, int ry, int rw, int rh)
{
    if (rw <= 0 || rh <= 0) {
        return;
    }
    bool point = tex.filterMode == FilterMode::Point;
    const uint8_t* pixels = tex.Pixels32().data();
    // The source rows are as long as the whole picture, not the rectangle. With a width of 256, a
    // rectangle at x 3, y 2 starts at byte (2 * 256 + 3) * 4 = 2060.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, tex.Width());
    const uint8_t* first = pixels + (static_cast<size_t>(ry) * tex.Width() + rx) * 4;
    glTexSubImage2D(GL_TEXTURE_2D, 0, rx, ry, rw, rh, GL_RGBA, GL_UNSIGNED_BYTE, first);
    // Back to 0, as the whole-level uploads expect rows as long as the level they send.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (!point && g.mips.Matches(g.width, g.height)) {
        UploadChangedLevels(g, pixels, {rx, ry, rw, rh});
    } else if (!point) {
        // The first change of a rectangle: from now on the texture keeps its levels.
        g.mips.Build(pixels, g.width, g.height);
        UploadLevels(g.mips);
    }
}

// Remakes the kept levels above the changed rectangle and sends up the part of each.
void GLTextureCache::UploadChangedLevels(GpuTexture& g, const uint8_t* pixels, MipChain::Area changed)
{
    g.mips.Update(pixels, g.width, g.height, changed, _mipAreas);
    const auto& levels = g.mips.Levels();
    for (size_t i = 0; i < levels.size() && i < _mipAreas.size(); ++i) {
        const MipChain::Area& a = _mipAreas[i];
        if (a.width <= 0 || a.height <= 0) {
            continue;
        }
        glPixelStorei(GL_UNPACK_ROW_LENGTH, levels[i].width);
        // The kept chain starts below full size, so its entry i is GL level i + 1.
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), a.x, a.y, a.width, a.height, GL_RGBA,
                        GL_UNSIGNED_BYTE,
                        levels[i].rgba.data() + (static_cast<size_t>(a.y) * levels[i].width + a.x) * 4);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// The whole picture: its smaller levels made here (a glyph atlas keeps them), then all levels
// at once into storage of their own.
void GLTextureCache::UploadWhole(GpuTexture& g, const Texture2D& tex)
{
    bool point = tex.filterMode == FilterMode::Point;
    const uint8_t* pixels = tex.Pixels32().data();
    MipChain local;
    // Only a texture that has already changed by rectangle has kept levels to rebuild; for others
    // the chain is local and its memory goes at return.
    MipChain& chain = g.mips.Levels().empty() ? local : g.mips;
    if (!point) {
        chain.Build(pixels, g.width, g.height);
    }
    // Level 0 is not in the chain, so a chain of 2 levels makes 3.
    const int levels = point ? 1 : 1 + static_cast<int>(chain.Levels().size());
    if (_textureStorage) {
        MakeStorage(g, levels);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, g.width, g.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.width, g.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    if (!point) {
        UploadLevels(chain);
    }
    // Set after MakeStorage, since a replaced texture starts with default parameters. Point
    // textures have level 0 alone, and a mipmap filter would leave them incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    GLint wrap = tex.wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Storage is fixed once made: a new size takes a new texture, left bound.
void GLTextureCache::MakeStorage(GpuTexture& g, int levels)
{
    if (g.storageWidth == g.width && g.storageHeight == g.height && g.storageLevels == levels) {
        return;
    }
    // Storage made by glTexStorage2D can't be resized, so the old name is dropped. On the first
    // call the name from For has no storage yet and is used as it is.
    if (g.storageLevels > 0) {
        glDeleteTextures(1, &g.id);
        glGenTextures(1, &g.id);
        glBindTexture(GL_TEXTURE_2D, g.id);
    }
    glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, g.width, g.height);
    g.storageWidth = g.width;
    g.storageHeight = g.height;
    g.storageLevels = levels;
}

void GLTextureCache::UploadLevels(const MipChain& chain) const
{
    GLint level = 1;
    for (const MipChain::Level& l : chain.Levels()) {
        if (_textureStorage) {
            glTexSubImage2D(GL_TEXTURE_2D, level++, 0, 0, l.width, l.height, GL_RGBA, GL_UNSIGNED_BYTE, l.rgba.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, level++, GL_RGBA8, l.width, l.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         l.rgba.data());
        }
    }
}

size_t GLTextureCache::Bytes() const
{
    size_t bytes = 0;
    for (const auto& [id, t] : _textures) {
        // Four bytes a pixel, and a third more for the smaller levels: 256 by 256 counts as 349525
        // bytes. The white texture is left out.
        bytes += static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4 * 4 / 3;
    }
    return bytes;
}

void GLTextureCache::ReleaseUnused()
{
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            // erase returns the next entry, so the loop doesn't step again here.
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void GLTextureCache::Release()
{
    for (auto& [id, t] : _textures) {
        glDeleteTextures(1, &t.id);
    }
    _textures.clear();
    glDeleteTextures(1, &_white);
    // Until Init runs again, For gives 0 for a null texture.
    _white = 0;
}

} // namespace engine
