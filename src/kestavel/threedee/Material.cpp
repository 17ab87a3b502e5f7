/*
 * Material keeps a diffuse colour with its top byte forced to FF and an optional texture file
 * name; parseMaterial builds one from a line "colour [texture]". Textures load lazily through a
 * process-wide cache keyed by name. The cache also records names that failed, so each failure is
 * attempted once, and it builds mipmaps for each bitmap it loads. A bitmap set with setTexture
 * takes precedence over the cache. textureRef keeps a raw pointer per material and refetches it
 * when a global clear counter, bumped by resetTextureCacheForTests, has moved.
 */
#include "kestavel/threedee/Material.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/util/TextTokens.h"
#include "image/Bitmap.h"
#include "kestavel/IO.h"
#include "tools/Exception.h"
#include "tools/NumberParser.h"
#include "tools/StringTools.h"

namespace zun::kestavel::threedee {

namespace {

// TEXTURE_CACHE and the paths that could not be read, made on first use.
struct TextureCache {
    std::unordered_map<std::string, std::shared_ptr<zun::image::Bitmap>> textures;
    std::unordered_set<std::string> unreadable;
};

TextureCache& TEXTURE_CACHE() {
    static TextureCache cache;
    return cache;
}

}  // namespace

// Setting the top byte means 0x336699 is stored as 0xFF336699.
Material::Material(uint32_t diffuse) : diffuse(diffuse | 0xFF000000u) {}

Material::Material(uint32_t diffuse, std::string textureName)
    : diffuse(diffuse | 0xFF000000u), textureName(std::move(textureName)) {}

std::shared_ptr<Material> Material::parseMaterial(std::string_view line, const std::string& path) {
    using quilmar::core::util::TextTokens;
    std::vector<std::string_view> tokens = TextTokens::split(line, TextTokens::BLANKS);
    if (tokens.empty()) {
        throw zun::tools::NumberFormatException("a material line needs a colour: \"" + std::string(line) + "\"");
    }
    // The first token must be hexadecimal within 0 … 0xFFFFFFFF; "ff0000" becomes 0xFFFF0000
    // below.
    std::optional<int64_t> colour =
        zun::tools::NumberParser::tryParse(zun::tools::StringTools::trim(tokens[0]), 0, 0xFFFFFFFFLL, 16);
    if (!colour) {
        throw zun::tools::NumberFormatException("not a hexadecimal colour: \"" + std::string(tokens[0]) + "\"");
    }
    const uint32_t diffuse = static_cast<uint32_t>(*colour) | 0xFF000000u;
    // Only the first two tokens are used; the texture name is the second token appended to path.
    if (tokens.size() < 2) return std::make_shared<Material>(diffuse);
    return std::make_shared<Material>(diffuse, path + std::string(zun::tools::StringTools::trim(tokens[1])));
}

void Material::setTexture(std::shared_ptr<Bitmap> bitmap) { texture = std::move(bitmap); }

std::shared_ptr<zun::image::Bitmap> Material::getTexture() const {
    // Without a texture name the result is null, even if a bitmap was set with setTexture.
    if (textureName.empty()) return nullptr;
    if (texture) return texture;
    TextureCache& cache = TEXTURE_CACHE();
    if (auto found = cache.textures.find(textureName); found != cache.textures.end()) return found->second;
    // A name that failed once is not read again until the cache is reset.
    if (cache.unreadable.count(textureName) != 0) return nullptr;
    std::shared_ptr<Bitmap> bitmap = IO::readImage(textureName, false);
    if (!bitmap) {
        cache.unreadable.insert(textureName);
        return nullptr;
    }
    // Mipmaps are built once, before the bitmap is shared through the cache.
    bitmap->buildMipMaps();
    cache.textures.emplace(textureName, bitmap);
    return bitmap;
}

const zun::image::Bitmap* Material::textureRef() const {
    if (textureName.empty()) return nullptr;
    if (texture) return texture.get();
    // The raw pointer stays valid while the cache holds the bitmap; after a reset the counters
    // differ and the pointer is fetched again.
    if (cachedTextureClears != textureCacheClears) {
        cachedTexture = getTexture().get();
        cachedTextureClears = textureCacheClears;
    }
    return cachedTexture;
}

void Material::resetTextureCacheForTests() {
    ++textureCacheClears;
    TextureCache& cache = TEXTURE_CACHE();
    // Each cached bitmap is unloaded before the map drops its pointer.
    for (auto& entry : cache.textures) entry.second->unload();
    cache.textures.clear();
    cache.unreadable.clear();
}

}  // namespace zun::kestavel::threedee
