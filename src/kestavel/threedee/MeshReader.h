#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/anim/Animation.h"
#include "core/threedee/UVCoord.h"
#include "core/threedee/Vertex.h"
#include "kestavel/threedee/Mesh.h"

namespace zun::tools::io {
class TextReader;
}

namespace zun::kestavel::threedee {

// Reads a text mesh file (materials, rest box, bones, weighted vertices,
// texture coordinates, polygon lists) and the animation files named for it
// into a Mesh. A bad file is logged with its trace and the mesh is built from
// the sections completed before the error; nothing propagates.
class MeshReader {
public:
    // One file name per animation kind, none where the kind has no file.
    using AnimationNames = std::array<std::optional<std::string>, quilmar::core::anim::Animation::NUM_ANIMS>;

    // Caps on the counts a file may give, checked before anything is made.
    static constexpr int32_t MAX_MATERIALS = 4096;
    static constexpr int32_t MAX_BONES = 1024;
    static constexpr int32_t MAX_VERTICES = 1 << 20;
    static constexpr int32_t MAX_UV_COORDS = 1 << 20;
    static constexpr int32_t MAX_FACES = 1 << 21;
    static constexpr int32_t MAX_MODELS = 1024;
    // Larger mesh and animation files are refused unread.
    static constexpr uint64_t MAX_FILE_SIZE = 64u << 20;

    // The mesh of path + fileName; path is the folder with its separator. With
    // bones, each named animation is read from the same folder; one without
    // frames is left missing.
    static std::shared_ptr<Mesh> read(const std::string& path, const std::string& fileName,
                                      const AnimationNames& animationNames);

    // A count key's value: a decimal integer from 0 to cap and no larger than
    // the file's size (each data line takes at least one byte); throws otherwise.
    static int32_t checkCount(std::string_view key, std::string_view value, int32_t cap, uint64_t fileSize);
    // The text after the first "=" of a key line, trimmed; throws without one.
    static std::string valueOf(std::string_view keyLine);
    // A finite float; throws NumberFormatException for bad text, NaN or infinity.
    static float parseFinite(std::string_view text);
    // Six blank-separated finite floats.
    static std::array<float, 6> parseBBox(std::string_view value);
    // The size of a mesh or animation file, which must exist and stay below
    // MAX_FILE_SIZE; throws otherwise.
    static uint64_t checkedSize(const std::string& file);
    // The next line of a data section; throws at the end of the file.
    static std::string nextLine(zun::tools::io::TextReader& reader, std::string_view section);

private:
    using Vertex = quilmar::core::threedee::Vertex;
    using UVCoord = quilmar::core::threedee::UVCoord;
    using Animation = quilmar::core::anim::Animation;

    MeshReader(std::string path, uint64_t fileSize) : path(std::move(path)), fileSize(fileSize) {}

    void readMaterials(zun::tools::io::TextReader& reader);
    void readHeader(zun::tools::io::TextReader& reader);
    void readBones(zun::tools::io::TextReader& reader);
    void readVertices(zun::tools::io::TextReader& reader);
    void readUVCoords(zun::tools::io::TextReader& reader);
    void readModel(zun::tools::io::TextReader& reader);
    // Throws when a vertex weight names a bone at or beyond boneCount.
    void checkWeights(const std::vector<std::shared_ptr<Vertex>>& list, size_t boneCount) const;
    std::shared_ptr<Mesh> build(const AnimationNames& animationNames);

    std::string path;
    uint64_t fileSize;
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<std::shared_ptr<Vertex>> vertices;
    std::vector<std::shared_ptr<UVCoord>> uvs;
    std::optional<std::array<float, 6>> restBox;
    std::shared_ptr<const Mesh::Bones> bones;
    std::shared_ptr<const Animation> nullAnim;
    std::vector<std::shared_ptr<Model>> models;
    int64_t faceCount = 0;
};

}  // namespace zun::kestavel::threedee
