/*
 * Reads a text mesh file by scanning for section lines and handing each section to its reader.
 * Each reader takes its key lines, checks the counts against the caps and the file's size, then
 * parses the data lines. Each reader builds its list locally and stores it only once the section
 * is complete, so a throw leaves earlier sections intact and build assembles the mesh from them.
 * Order matters: Bones needs the Header's box, and a Model resolves its faces against the
 * vertices, texture coordinates and materials read so far. Weights are checked against the bones
 * in whichever of those two sections comes second. A repeated section replaces its list, except
 * Model, which appends.
 */
#include "kestavel/threedee/MeshReader.h"

#include <cmath>
#include <filesystem>

#include "core/threedee/Weight.h"
#include "core/util/TextTokens.h"
#include "kestavel/threedee/AnimReader.h"
#include "kestavel/threedee/Polygon.h"
#include "tools/Exception.h"
#include "tools/IOTools.h"
#include "tools/Logger.h"
#include "tools/NumberParser.h"
#include "tools/StringTools.h"
#include "tools/Utf8.h"
#include "tools/io/TextReader.h"

namespace zun::kestavel::threedee {

using quilmar::core::threedee::Weight;
using quilmar::core::util::TextTokens;
using zun::tools::IOException;
using zun::tools::IOTools;
using zun::tools::Logger;
using zun::tools::NumberFormatException;
using zun::tools::NumberParser;
using zun::tools::StringTools;
using zun::tools::io::TextReader;

namespace {

// A weight passes only if its weight and all three offsets are finite; a single NaN fails it.
bool finite(const Weight& w) {
    return std::isfinite(w.weight) && std::isfinite(w.x) && std::isfinite(w.y) && std::isfinite(w.z);
}

}  // namespace

uint64_t MeshReader::checkedSize(const std::string& file) {
    std::error_code ec;
    // The error_code overload reports a missing or unreadable file through ec instead of throwing,
    // and the IOException names the file together with the system's message.
    const uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) throw IOException(file + " (" + ec.message() + ")");
    // The cap is 64 << 20 = 67108864 bytes; a file of exactly that size passes.
    if (size > MeshReader::MAX_FILE_SIZE) {
        throw IOException(file + " is larger than " + std::to_string(MeshReader::MAX_FILE_SIZE) + " bytes");
    }
    return static_cast<uint64_t>(size);
}

std::string MeshReader::nextLine(TextReader& reader, std::string_view section) {
    std::string line;
    // A section cut short by the end of the file is an error naming the section, not a shorter
    // list.
    if (!reader.readLine(line)) throw IOException("end of file inside section " + std::string(section));
    return line;
}

std::string MeshReader::valueOf(std::string_view keyLine) {
    const size_t eq = keyLine.find('=');
    if (eq == std::string_view::npos) throw IOException("no \"=\" in \"" + std::string(keyLine) + "\"");
    // Only the first "=" splits the line, so "a = b=c" gives "b=c".
    return std::string(StringTools::trim(keyLine.substr(eq + 1)));
}

int32_t MeshReader::checkCount(std::string_view key, std::string_view value, int32_t cap, uint64_t size) {
    const int32_t count = NumberParser::parseInt(value);
    // The size test ties a count to the bytes available: a 100-byte file claiming 200 vertices
    // throws before anything is reserved.
    if (count < 0 || count > cap || static_cast<uint64_t>(count) > size) {
        throw IOException(std::string(key) + " " + std::to_string(count) + " outside 0.." + std::to_string(cap) +
                          " or beyond the file's " + std::to_string(size) + " bytes");
    }
    return count;
}

float MeshReader::parseFinite(std::string_view text) {
    const float value = NumberParser::parseFloat(StringTools::trim(text));
    if (!std::isfinite(value)) throw NumberFormatException("not a finite number: \"" + std::string(text) + "\"");
    return value;
}

std::array<float, 6> MeshReader::parseBBox(std::string_view value) {
    std::vector<std::string_view> tokens = TextTokens::split(value, TextTokens::BLANKS);
    // Tokens after the sixth are ignored.
    if (tokens.size() < 6) throw NumberFormatException("a box needs six numbers: \"" + std::string(value) + "\"");
    std::array<float, 6> box{};
    for (size_t i = 0; i < 6; ++i) box[i] = parseFinite(tokens[i]);
    return box;
}

std::shared_ptr<Mesh> MeshReader::read(const std::string& path, const std::string& fileName,
                                       const AnimationNames& animationNames) {
    const std::string file = path + fileName;
    // fileSize stays 0 until checkedSize passes; if checkedSize throws, no line is read and build
    // returns a mesh with no data.
    MeshReader mesh(path, 0);
    try {
        mesh.fileSize = checkedSize(file);
        TextReader reader(file);
        std::string line;
        while (reader.readLine(line)) {
            // The earlier name in this order wins when a line holds several.
            if (line.find("Materials") != std::string::npos) {
                mesh.readMaterials(reader);
            } else if (line.find("Header") != std::string::npos) {
                mesh.readHeader(reader);
            } else if (line.find("Bones") != std::string::npos) {
                mesh.readBones(reader);
            } else if (line.find("Vertices") != std::string::npos) {
                mesh.readVertices(reader);
            } else if (line.find("UVCoords") != std::string::npos) {
                mesh.readUVCoords(reader);
            } else if (line.find("Model") != std::string::npos) {
                mesh.readModel(reader);
            }
        }
    } catch (const std::exception& e) {
        // The error is logged and swallowed, so build still runs on whatever the completed
        // sections stored.
        Logger::println("Error reading mesh " + file, Logger::ERROR);
        Logger::println(e);
    }
    return mesh.build(animationNames);
}

void MeshReader::readMaterials(TextReader& reader) {
    const int32_t n = checkCount("numberOfMaterials", valueOf(IOTools::next(reader, "numberOfMaterials")),
                                 MAX_MATERIALS, fileSize);
    std::vector<std::shared_ptr<Material>> list;
    list.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        std::string line = nextLine(reader, "Materials");
        // Each material gets the mesh file's folder, so its texture name resolves beside the mesh
        // file.
        list.push_back(Material::parseMaterial(StringTools::trim(line), path));
    }
    // The list is assigned only after every line has parsed, so a bad line keeps the previous
    // materials.
    materials = std::move(list);
}

void MeshReader::readHeader(TextReader& reader) { restBox = parseBBox(valueOf(IOTools::next(reader, "bBox"))); }

void MeshReader::readBones(TextReader& reader) {
    // The header must come first because the rest-pose frames take their box from it.
    if (!restBox) throw IOException("Bones before the Header: no box for the rest pose");
    const int32_t n = checkCount("numberOfBones", valueOf(IOTools::next(reader, "numberOfBones")), MAX_BONES,
                                 fileSize);
    const size_t count = static_cast<size_t>(n);
    std::vector<std::shared_ptr<Bone>> list(count);
    // Six rest numbers per bone, stored at 6 × index so bone lines may come in any order; bone 3's
    // numbers go to rest[18..23].
    std::vector<float> rest(6 * count, 0.0f);
    std::vector<std::shared_ptr<quilmar::core::anim::BoneInfo>> infos;
    infos.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        std::string line = nextLine(reader, "Bones");
        std::vector<std::string_view> pieces = TextTokens::split(StringTools::trim(line), ",");
        if (pieces.size() < 3) throw NumberFormatException("a bone line needs three pieces: \"" + line + "\"");
        const int16_t index = NumberParser::parseShort(StringTools::trim(pieces[0]));
        const int16_t father = NumberParser::parseShort(StringTools::trim(pieces[1]));
        // A negative father is allowed; the index must lie in 0..n−1. With n lines, in-range
        // indices and the duplicate check below, every slot of list ends up filled.
        if (index < 0 || index >= n || father >= n) {
            throw IOException("bone " + std::to_string(index) + " with father " + std::to_string(father) +
                              " outside the " + std::to_string(n) + " bones");
        }
        if (list[static_cast<size_t>(index)]) throw IOException("bone " + std::to_string(index) + " given twice");
        std::vector<std::string_view> numbers = TextTokens::split(pieces[2], TextTokens::BLANKS);
        if (numbers.size() < 6) throw NumberFormatException("a bone needs six numbers: \"" + line + "\"");
        for (size_t k = 0; k < 6; ++k) rest[6 * static_cast<size_t>(index) + k] = parseFinite(numbers[k]);
        list[static_cast<size_t>(index)] = std::make_shared<Bone>(index, father);
        std::shared_ptr<quilmar::core::anim::BoneInfo> fatherInfo =
            father >= 0 && static_cast<size_t>(father) < infos.size() ? infos[static_cast<size_t>(father)] : nullptr;
        infos.push_back(std::make_shared<quilmar::core::anim::BoneInfo>(fatherInfo, static_cast<int16_t>(6 * index),
                                                                        int8_t{0}));
    }
    // Vertices read before this section are checked here; later ones are checked in readVertices.
    checkWeights(vertices, count);
    quilmar::core::anim::Frame base(std::move(rest));
    base.bBox = Mesh::calcBoundingBox(*restBox);
    quilmar::core::anim::Frame pose;
    pose.bBox = base.bBox;
    // The rest-pose animation holds the rest frame and one pose frame, both carrying the rest
    // box's corners.
    nullAnim = std::make_shared<Animation>(std::move(infos), std::move(base),
                                           std::vector<quilmar::core::anim::Frame>{std::move(pose)}, int16_t{24});
    // bones is set last, so a throw anywhere earlier in the section leaves the mesh without bones
    // or a rest-pose animation.
    bones = std::make_shared<const Mesh::Bones>(std::move(list));
}

void MeshReader::checkWeights(const std::vector<std::shared_ptr<Vertex>>& list, size_t boneCount) const {
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]->weighting) continue;
        for (const Weight& w : *list[i]->weighting) {
            // Negative indices pass, because they mark unbound weights, which skinning keeps in
            // model space.
            if (w.boneIndex >= 0 && static_cast<size_t>(w.boneIndex) >= boneCount) {
                throw IOException("vertex " + std::to_string(i) + " names bone " + std::to_string(w.boneIndex) +
                                  " of " + std::to_string(boneCount));
            }
        }
    }
}

void MeshReader::readVertices(TextReader& reader) {
    const int32_t n = checkCount("numberOfVertices", valueOf(IOTools::next(reader, "numberOfVertices")),
                                 MAX_VERTICES, fileSize);
    std::vector<std::shared_ptr<Vertex>> list;
    list.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        std::string line = nextLine(reader, "Vertices");
        std::vector<Weight> weights = Weight::parseWeighting(StringTools::trim(line));
        for (const Weight& w : weights) {
            if (!finite(w)) throw NumberFormatException("not a finite weight: \"" + line + "\"");
        }
        list.push_back(std::make_shared<Vertex>(std::move(weights)));
        // The position that the Vertex constructor computes from the weights is checked on its
        // own, apart from the weights themselves.
        if (!std::isfinite(list.back()->x) || !std::isfinite(list.back()->y) || !std::isfinite(list.back()->z)) {
            throw NumberFormatException("vertex " + std::to_string(i) + " lies at no finite place");
        }
    }
    // Until bones have been read, this check waits for readBones.
    if (bones) checkWeights(list, bones->size());
    vertices = std::move(list);
}

void MeshReader::readUVCoords(TextReader& reader) {
    const int32_t n = checkCount("numberOfUVCoords", valueOf(IOTools::next(reader, "numberOfUVCoords")),
                                 MAX_UV_COORDS, fileSize);
    std::vector<std::shared_ptr<UVCoord>> list;
    list.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        std::string line = nextLine(reader, "UVCoords");
        UVCoord uv = UVCoord::parseUVCoord(StringTools::trim(line));
        if (!std::isfinite(uv.u) || !std::isfinite(uv.v)) {
            throw NumberFormatException("not a finite texture coordinate: \"" + line + "\"");
        }
        list.push_back(std::make_shared<UVCoord>(uv));
    }
    uvs = std::move(list);
}

void MeshReader::readModel(TextReader& reader) {
    // The three key lines are read in this order: smoothingLimit, numberOfFaces, twoSided.
    const float smoothingLimit = parseFinite(valueOf(IOTools::next(reader, "smoothingLimit")));
    const int32_t n = checkCount("numberOfFaces", valueOf(IOTools::next(reader, "numberOfFaces")), MAX_FACES,
                                 fileSize);
    // Only "true", in any letter case, makes the list two-sided; any other value means one-sided.
    const bool twoSided = zun::tools::Utf8::equalsIgnoreCase(valueOf(IOTools::next(reader, "twoSided")), "true");
    // faceCount is 64-bit so the running sum cannot overflow; after 2,000,000 faces, a list of
    // 100,000 more passes 2,097,152 and throws.
    if (static_cast<int32_t>(models.size()) >= MAX_MODELS || faceCount + n > MAX_FACES) {
        throw IOException("more than " + std::to_string(MAX_MODELS) + " polygon lists or " +
                          std::to_string(MAX_FACES) + " faces");
    }
    std::vector<std::shared_ptr<Polygon>> polygons;
    polygons.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        std::string line = nextLine(reader, "Model");
        // Faces are resolved against the vertices, texture coordinates and materials stored so
        // far; sections later in the file are not seen.
        polygons.push_back(Polygon::parsePolygon(StringTools::trim(line), vertices, uvs, materials));
    }
    faceCount += n;
    // The list takes the bones read so far, or none.
    models.push_back(std::make_shared<Model>(std::move(polygons), bones, smoothingLimit, twoSided));
}

std::shared_ptr<Mesh> MeshReader::build(const AnimationNames& animationNames) {
    Skeleton::Animations animations;
    if (bones) {
        // Only a mesh with bones gets animations: NUM_ANIMS slots, left empty where no file is
        // named or the file has no frames.
        animations.resize(Animation::NUM_ANIMS);
        for (size_t kind = 0; kind < animationNames.size(); ++kind) {
            if (!animationNames[kind]) continue;
            std::shared_ptr<Animation> anim = AnimReader::read(path, *animationNames[kind]);
            if (anim && anim->hasFrames()) animations[kind] = std::move(anim);
        }
    }
    // Without a header the box is six zeros; without bones, both bones and nullAnim are null.
    return std::make_shared<Mesh>(std::move(models), std::move(vertices), std::move(materials),
                                  restBox.value_or(std::array<float, 6>{}), bones, nullAnim, std::move(animations));
}

}  // namespace zun::kestavel::threedee
