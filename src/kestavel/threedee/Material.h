#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zun::image {
class Bitmap;
}

namespace zun::kestavel::threedee {

// A mesh material: an opaque diffuse colour and, optionally, a texture file.
// Textures are read once per process into a class-wide cache shared by every
// material of every mesh, each with its mip chain built for the fillers.
class Material {
public:
    using Bitmap = zun::image::Bitmap;

    // The diffuse colour is made opaque.
    explicit Material(uint32_t diffuse);
    // textureName is the texture's full path; empty means none.
    Material(uint32_t diffuse, std::string textureName);

    // A material line of a mesh file: the diffuse colour as hexadecimal RRGGBB
    // (made opaque), then optionally the texture's name below path. Throws
    // NumberFormatException when the colour is missing or does not parse.
    static std::shared_ptr<Material> parseMaterial(std::string_view line, const std::string& path);

    uint32_t getDiffuse() const { return diffuse; }
    const std::string& getTextureName() const { return textureName; }
    void setTexture(std::shared_ptr<Bitmap> bitmap);
    // None without a texture name; the texture set by setTexture; else the
    // cached texture of the path, read (converted, with mip maps) on first use.
    // A file that cannot be read gives none and is not read again.
    std::shared_ptr<Bitmap> getTexture() const;
    // getTexture's bitmap without a reference count, for drawing: the cache holds
    // it until the cache is emptied, so the answer for the texture name the
    // material had when first asked is remembered until then.
    const Bitmap* textureRef() const;

    // Empties the texture cache and the list of unreadable files (tests only).
    static void resetTextureCacheForTests();

    uint32_t diffuse = 0xFF000000u;
    std::string textureName;
    std::shared_ptr<Bitmap> texture;
    // textureRef's last answer for a cached texture, and the cache's emptyings when it was given.
    mutable const Bitmap* cachedTexture = nullptr;
    mutable uint64_t cachedTextureClears = UINT64_MAX;
    static inline uint64_t textureCacheClears = 0;
};

}  // namespace zun::kestavel::threedee
