/*
 * Reads one text animation file line by line, dispatching on the markers "Header", "Bones" and
 * "Frame". A "Bones" section must come before any "Frame", because readFrame walks the boneInfos
 * and uses the channelCount that readBones sets. The file size from MeshReader::checkedSize bounds
 * the bone count. Each section is committed only when fully parsed: readBones assigns its fields
 * at the end, and readFrame appends a frame only when it is complete. Any exception is caught and
 * logged, and read then builds the Animation from whatever was committed, with the default 24 fps
 * if no header was read.
 */
#include "kestavel/threedee/AnimReader.h"

#include <filesystem>

#include "core/util/TextTokens.h"
#include "kestavel/threedee/MeshReader.h"
#include "tools/Exception.h"
#include "tools/IOTools.h"
#include "tools/Logger.h"
#include "tools/NumberParser.h"
#include "tools/StringTools.h"
#include "tools/io/TextReader.h"

namespace zun::kestavel::threedee {

using quilmar::core::util::TextTokens;
using zun::tools::IOException;
using zun::tools::IOTools;
using zun::tools::Logger;
using zun::tools::NumberFormatException;
using zun::tools::NumberParser;
using zun::tools::StringTools;
using zun::tools::io::TextReader;

std::shared_ptr<AnimReader::Animation> AnimReader::read(const std::string& path, const std::string& fileName) {
    const std::string file = path + fileName;
    // The size starts at 0 and is set on the next line, inside the try block, so a size failure is
    // logged like any other.
    AnimReader anim(0);
    try {
        anim.fileSize = MeshReader::checkedSize(file);
        TextReader reader(file);
        std::string line;
        while (reader.readLine(line)) {
            // The markers are matched anywhere in the line and tested in this order, so a line
            // containing both "Header" and "Frame" counts as a header.
            if (line.find("Header") != std::string::npos) {
                // The fps value is taken from the reader through IOTools::next with the key "fps",
                // extracted by MeshReader::valueOf and parsed as a short.
                anim.fps = NumberParser::parseShort(MeshReader::valueOf(IOTools::next(reader, "fps")));
            } else if (line.find("Bones") != std::string::npos) {
                anim.readBones(reader);
            } else if (line.find("Frame") != std::string::npos) {
                anim.readFrame(reader);
            }
        }
    } catch (const std::exception& e) {
        Logger::println("Error reading animation " + file, Logger::ERROR);
        Logger::println(e);
    }
    // Once a section has thrown, nothing after it is read; bones and frames committed before it
    // are kept.
    return std::make_shared<Animation>(std::move(anim.boneInfos), std::move(anim.baseFrame), std::move(anim.frames),
                                       anim.fps);
}

void AnimReader::readBones(TextReader& reader) {
    // The count is checked against MeshReader::MAX_BONES and the file size before any storage is
    // allocated.
    const int32_t n = MeshReader::checkCount("numberOfBones", MeshReader::valueOf(IOTools::next(reader, "numberOfBones")),
                                             MeshReader::MAX_BONES, fileSize);
    const size_t count = static_cast<size_t>(n);
    // Six rest values per bone, filled in line by line.
    std::vector<float> base(6 * count, 0.0f);
    std::vector<std::shared_ptr<BoneInfo>> infos;
    infos.reserve(count);
    int32_t start = 0;
    for (size_t i = 0; i < count; ++i) {
        std::string line = MeshReader::nextLine(reader, "Bones");
        // A bone line has the form "father, flags, six blank-separated numbers"; extra pieces are
        // ignored.
        std::vector<std::string_view> pieces = TextTokens::split(StringTools::trim(line), ",");
        if (pieces.size() < 3) throw NumberFormatException("a bone line needs three pieces: \"" + line + "\"");
        const int16_t father = NumberParser::parseShort(StringTools::trim(pieces[0]));
        const int8_t flags = NumberParser::parseByte(StringTools::trim(pieces[1]));
        // The father must be below the bone count; a negative father is allowed and marks a root.
        if (father >= n) {
            throw IOException("bone " + std::to_string(i) + " has father " + std::to_string(father) + " outside the " +
                              std::to_string(n) + " bones");
        }
        std::vector<std::string_view> numbers = TextTokens::split(pieces[2], TextTokens::BLANKS);
        if (numbers.size() < 6) throw NumberFormatException("a bone needs six numbers: \"" + line + "\"");
        for (size_t k = 0; k < 6; ++k) base[6 * i + k] = MeshReader::parseFinite(numbers[k]);
        // The father is linked only if it was already read, so a father index at or after this
        // bone, like a negative one, gives a null father.
        std::shared_ptr<BoneInfo> fatherInfo =
            father >= 0 && static_cast<size_t>(father) < infos.size() ? infos[static_cast<size_t>(father)] : nullptr;
        // start is the offset of this bone's channels within a frame's floats; if bone 0 has 3
        // channels and bone 1 has 6, they start at 0 and 3, and channelCount ends at 9.
        infos.push_back(std::make_shared<BoneInfo>(fatherInfo, static_cast<int16_t>(start), flags));
        start += infos.back()->getChannelCount();
    }
    // Assigned only after every line has parsed, so a failure mid-section leaves the previous
    // bones in place.
    boneInfos = std::move(infos);
    baseFrame = Frame(std::move(base));
    channelCount = start;
}

void AnimReader::readFrame(TextReader& reader) {
    // Each frame begins with its bounding box, given as six numbers.
    const std::array<float, 6> box = MeshReader::parseBBox(MeshReader::valueOf(IOTools::next(reader, "bBox")));
    std::vector<float> components;
    components.reserve(static_cast<size_t>(channelCount));
    for (const auto& info : boneInfos) {
        // A bone with flags 0 has no line; any other has one with its channels.
        if (info->flags == 0) continue;
        const int32_t channels = info->getChannelCount();
        std::string line = MeshReader::nextLine(reader, "Frame");
        std::vector<std::string_view> numbers = TextTokens::split(StringTools::trim(line), TextTokens::BLANKS);
        // Extra numbers on the line are ignored; too few throws.
        if (numbers.size() < static_cast<size_t>(channels)) {
            throw NumberFormatException("a frame line needs " + std::to_string(channels) + " numbers: \"" + line +
                                        "\"");
        }
        for (int32_t k = 0; k < channels; ++k) {
            components.push_back(MeshReader::parseFinite(numbers[static_cast<size_t>(k)]));
        }
    }
    Frame frame(std::move(components));
    // The six parsed values are expanded into the frame's box corners.
    frame.bBox = quilmar::core::anim::Frame::boxCorners(box[0], box[1], box[2], box[3], box[4], box[5]);
    // A frame is appended only after all its lines have parsed.
    frames.push_back(std::move(frame));
}

}  // namespace zun::kestavel::threedee
