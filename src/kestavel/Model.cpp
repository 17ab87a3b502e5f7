/*
 * Loads, caches and writes models. A model file's blocks give the model's collision footprint, its
 * frames and their delays, and the names of per-frame images, thumbnails and occlusion data. Frame
 * images are loaded only on first request, either from run-length files or, given a TileView,
 * converted from source images, and they are counted in class-wide size totals. Loaded models are
 * kept in a cache by path; when the run-length total exceeds the configured limit, the cache
 * policy either unloads the images of models unused for a while or clears everything. Editor code
 * converts source images, writes the run-length files and occlusion data, and writes the model
 * file back in the block order the parser needs.
 */
#include "kestavel/Model.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>

#include "core/TileStack.h"
#include "core/constants/IOConstants.h"
#include "core/math/FastMath.h"
#include "core/math/TileView.h"
#include "image/Bitmap.h"
#include "image/NormalMap.h"
#include "image/RLEImage.h"
#include "kestavel/IO.h"
#include "kestavel/OcclusionData.h"
#include "kestavel/threedee/Mesh.h"
#include "kestavel/threedee/MeshReader.h"
#include "kestavel/threedee/Skeleton.h"
#include "kestavel/ScreenBuffer.h"
#include "kestavel/modelentries/CollisionData.h"
#include "tools/Convert.h"
#include "tools/Exception.h"
#include "tools/Fatal.h"
#include "tools/INIParser.h"
#include "tools/IOTools.h"
#include "tools/Logger.h"
#include "tools/NumberParser.h"
#include "tools/StringTools.h"
#include "tools/parser/Block.h"
#include "tools/parser/BlockParser.h"

namespace zun::kestavel {

namespace fs = std::filesystem;
using quilmar::core::constants::IOConstants;
using zun::image::Bitmap;
using zun::image::RLEImage;
using zun::tools::IllegalArgumentException;
using zun::tools::IOException;
using zun::tools::IOTools;
using zun::tools::Logger;
using zun::tools::parser::Block;
using zun::tools::parser::BlockEntry;

namespace {

// Prefix of the log lines written by loadModel.
constexpr const char* MODEL_CLASS = "zun.kestavel.Model";

// The error-code overload returns false for a missing or unreadable path instead of throwing.
bool isFile(const std::string& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec);
}

// The blank- or tab-separated tokens of a value.
std::vector<std::string_view> tokens(std::string_view text) {
    // Splits on runs of blanks and tabs and drops empty tokens: "1  2\t3" gives "1", "2" and "3",
    // and an empty or all-blank text gives none.
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

// Every text between a pair of single quotes, in order, separators made the platform's.
std::vector<std::string> quotedNames(std::string_view text) {
    // "'a.png' 'b.png'" gives a.png and b.png; an opening quote without a closing one ends the
    // search, and text outside quotes is ignored.
    std::vector<std::string> names;
    size_t pos = 0;
    for (;;) {
        size_t open = text.find('\'', pos);
        if (open == std::string_view::npos) break;
        size_t close = text.find('\'', open + 1);
        if (close == std::string_view::npos) break;
        names.push_back(IOTools::replaceFileSeparators(text.substr(open + 1, close - open - 1)));
        pos = close + 1;
    }
    return names;
}

// Whether two run-length images have the same size and the same runs, so the
// depth-buffered blits can walk them together.
bool sameRunLayout(const RLEImage& a, const RLEImage& b) {
    // The words are compared only if both images have the same size, the same row offsets and the
    // same word count, and neither is a shadow image.
    if (a.w != b.w || a.h != b.h || a.lineOffsets != b.lineOffsets || a.pixels.size() != b.pixels.size() ||
        a.isShadow || b.isShadow)
        return false;
    const size_t n = a.pixels.size();
    // A zero word opens a run and is followed by its length. Both images must open runs at the
    // same words with equal lengths, while pixel words may differ: 0, 3, p, q matches 0, 3, r, s
    // but not 0, 4, r, s.
    for (size_t i = 0; i < n;) {
        const bool runA = a.pixels[i] == 0;
        if (runA != (b.pixels[i] == 0)) return false;
        if (!runA) {
            ++i;
            continue;
        }
        // A trailing zero without a length word is accepted.
        if (i + 1 < n && a.pixels[i + 1] != b.pixels[i + 1]) return false;
        i += 2;
    }
    return true;
}

std::string frameFile(const std::string& base, const std::string& part, int32_t frame, const std::string& ending) {
    // The frame file name is base, part, an underscore, the frame number's digits from getDigits,
    // then ending.
    return base + part + "_" + IOTools::getDigits(frame, 1000) + ending;
}

}  // namespace

// ---- Class-wide ---------------------------------------------------------------

uint32_t Model::NO_NORMAL() {
    // Computed once, on first use.
    static const uint32_t value = static_cast<uint32_t>(zun::image::NormalMap::packVector(1.0f, 1.0f, 0.0f));
    return value;
}

namespace {
// -1 stands for not read yet, so the setting is read on the first call after start or after
// resetForTests.
int64_t& maxCacheSize() {
    static int64_t value = -1;
    return value;
}
}  // namespace

int64_t Model::MAX_CACHE_SIZE() {
    // Read from the "cache.models" setting, defaulting to 67108864; loadModel compares sizeRLE
    // against it.
    if (maxCacheSize() < 0) maxCacheSize() = zun::tools::INIParser::getInt("cache.models", 67108864);
    return maxCacheSize();
}

std::map<std::string, std::shared_ptr<Model>>& Model::MODEL_CACHE() {
    // Keyed by the file path exactly as it was given to loadModel.
    static std::map<std::string, std::shared_ptr<Model>> cache;
    return cache;
}

void Model::resetForTests() {
    // The native images and thumbnail surfaces are freed here; in the game
    // models and their thumbnails live as long as the process.
    for (auto& [file, model] : MODEL_CACHE()) {
        // unloadMaps also takes the model's share out of sizeRLE before the totals are zeroed
        // below.
        model->unloadMaps();
        for (BitmapPtr& thumb : model->thumbNails) {
            if (thumb) thumb->unload();
            thumb.reset();
        }
    }
    // Emptying the cache and resetting the totals, the policy and the limit leaves the class as it
    // was at start.
    MODEL_CACHE().clear();
    size = sizeRLE = sizeShadow = 0;
    cachePolicy = LRU;
    maxCacheSize() = -1;
}

// Returns the cached model for the path while the file's modification time equals the one read
// when it was parsed. Otherwise it first lets the cache policy run if sizeRLE exceeds the limit,
// then parses the file anew and replaces the cache entry. A missing file gives null with an error
// logged.
std::shared_ptr<Model> Model::loadModel(const std::string& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        Logger::println(std::string(MODEL_CLASS) + ".loadModel(" + file + ") : file not found", Logger::ERROR);
        return nullptr;
    }
    auto& cache = MODEL_CACHE();
    auto cached = cache.find(file);
    // A changed file is parsed again even though a model for it is cached.
    if (cached != cache.end() && cached->second->lastModified == IOTools::modificationTime(file)) return cached->second;
    if (sizeRLE > MAX_CACHE_SIZE()) updateCache();
    Logger::println(std::string(MODEL_CLASS) + ".loadModel(" + file + ")");
    auto model = std::make_shared<Model>(file);
    zun::tools::parser::BlockParser parser(file);
    // The model receives each block through newBlock as the parser reads it.
    parser.addBlockListener(model.get());
    parser.parse();
    // An older model of the same path stays with whoever holds it.
    cache[file] = model;
    return model;
}

std::string Model::getRootParent(const std::string& file) {
    // Walks up the path until the part kept in p ends with MODELS_PATH, then returns what follows
    // it. With MODELS_PATH "models" and separator '/', "a/models/x/y.mdl" climbs to p "a/models"
    // with t "a/models/x" and returns "x"; "a/models/y.mdl" returns "y.mdl". No such folder gives
    // the empty string, as does a path that itself ends with MODELS_PATH.
    const std::string models = MODELS_PATH;
    std::string t = file;
    std::string p = file;
    for (;;) {
        // What follows the models folder in t; for a path relative to the working
        // folder that is t without its first length(MODELS_PATH) + 1 characters.
        if (p.size() >= models.size() && p.compare(p.size() - models.size(), models.size(), models) == 0)
            return t.size() > p.size() ? t.substr(p.size() + 1) : std::string();
        t = p;
        size_t slash = p.find_last_of(IOTools::SEPARATOR);
        if (slash == std::string::npos) return std::string();
        p.resize(slash);
    }
}

void Model::setCachePolicy(int32_t policy) { cachePolicy = policy; }

void Model::updateCache() {
    // LRU keeps every model cached and only unloads the images of models not requested for more
    // than MAX_FRAMES_IN_CACHE frames; those images load again on the next request. CLEAR unloads
    // all images and empties the cache, so later loads parse files anew. Any other policy value
    // goes to Fatal::error.
    auto& cache = MODEL_CACHE();
    switch (cachePolicy) {
        case LRU: {
            const int64_t now = ScreenBuffer::getFrameCnt();
            for (auto& [file, model] : cache)
                if (now > static_cast<int64_t>(model->lastFrame) + MAX_FRAMES_IN_CACHE) model->unloadMaps();
            break;
        }
        case CLEAR:
            for (auto& [file, model] : cache) model->unloadMaps();
            cache.clear();
            break;
        default:
            zun::tools::Fatal::error("Model.updateCache(): Unknown cache policy " + std::to_string(cachePolicy), -1);
    }
}

// ---- Construction -------------------------------------------------------------

Model::Model(const std::string& file)
    : name(file), parentName(getRootParent(file)), lastModified(IOTools::modificationTime(file)) {
    // path keeps the trailing separator, so file names from the model file are appended directly;
    // a name without a separator leaves path empty.
    size_t slash = file.find_last_of(IOTools::SEPARATOR);
    if (slash != std::string::npos) path = file.substr(0, slash + 1);
}

// Builds a model directly from a footprint and its columns, with the height taken from the
// columns.
Model::Model(int32_t width, int32_t depth, int32_t shadowWidth, int32_t shadowDepth,
             std::vector<std::shared_ptr<TileStack>> colData)
    : width(width), depth(depth), shadowWidth(shadowWidth), shadowDepth(shadowDepth), colData(std::move(colData)) {
    height = calcHeight();
}

// ---- Model file ---------------------------------------------------------------

void Model::newBlock(std::shared_ptr<Block> block) {
    // Dispatches by block name: exactly "CollisionData", or a name ending in "Animation" or
    // "Graphics"; other blocks are ignored. parseGraphics sizes its lists by numberOfFrames, so
    // the Animation block has to come before the Graphics block, which is the order save writes
    // them in.
    if (!block) return;
    const std::string& blockName = block->getName();
    auto endsWith = [&blockName](std::string_view suffix) {
        return blockName.size() >= suffix.size() &&
               blockName.compare(blockName.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    if (blockName == "CollisionData")
        parseCollisionData(*block);
    else if (endsWith("Animation"))
        parseAnimation(*block);
    else if (endsWith("Graphics"))
        parseGraphics(*block);
}

void Model::parseCollisionData(const Block& block) {
    // All four sizes are required; a missing entry fails through getRequiredEntry.
    const int32_t w = block.getRequiredEntry("width").getIntValue();
    const int32_t d = block.getRequiredEntry("depth").getIntValue();
    const int32_t sw = block.getRequiredEntry("shadowWidth").getIntValue();
    const int32_t sd = block.getRequiredEntry("shadowDepth").getIntValue();
    // The product is taken in 64 bits, so a large width times depth cannot overflow before the
    // limit check; the shadow sizes are not checked.
    if (w < 0 || d < 0 || static_cast<int64_t>(w) * d > MAX_FOOTPRINT_TILES)
        throw IllegalArgumentException("footprint " + std::to_string(w) + " x " + std::to_string(d) +
                                       " out of range");
    width = w;
    depth = d;
    shadowWidth = sw;
    shadowDepth = sd;
    // Every column exists, empty, before any stack is read, so a stack that
    // fails leaves empty columns behind and never absent ones.
    colData.clear();
    colData.reserve(static_cast<size_t>(w) * static_cast<size_t>(d));
    for (int64_t i = 0; i < static_cast<int64_t>(w) * d; ++i) colData.push_back(std::make_shared<TileStack>());
    for (int32_t z = 0; z < d; ++z) {
        for (int32_t x = 0; x < w; ++x) {
            // Column keys read "stack" + x + "x" + z, and an absent key leaves its column empty.
            // The index is x + z * width: x 2, z 1 of a 3-wide footprint is 5.
            const BlockEntry* entry = block.getEntry("stack" + std::to_string(x) + "x" + std::to_string(z));
            if (entry == nullptr) continue;
            TileStack& column = *colData[static_cast<size_t>(x + z * w)];
            const std::string value = entry->getString();
            const std::vector<std::string_view> elements = tokens(value);
            // A column with more elements than MAX_STACK_ENTRIES stops the whole parse.
            if (elements.size() > static_cast<size_t>(MAX_STACK_ENTRIES)) {
                const std::string text = "Model '" + name + "': stack" + std::to_string(x) + "x" + std::to_string(z) +
                                         " has " + std::to_string(elements.size()) + " entries, more than " +
                                         std::to_string(MAX_STACK_ENTRIES);
                Logger::println(text, Logger::ERROR);
                throw IllegalArgumentException(text);
            }
            // Collected first, so that the column grows once.
            std::vector<TileStack::Element> collected;
            collected.reserve(elements.size());
            // Each element is three comma-separated integers, in the order save writes them (y,
            // average height, height), with blanks around each number trimmed.
            for (std::string_view element : elements) {
                int32_t values[3];
                size_t start = 0;
                for (int32_t k = 0; k < 3; ++k) {
                    // After the last comma, start is set past the end, so a missing number is
                    // caught here: "5,6" reads 5, then 6 with start 4, and the third pass throws.
                    if (start > element.size())
                        throw IllegalArgumentException("stack entry '" + std::string(element) + "' has fewer than three numbers");
                    size_t comma = element.find(',', start);
                    std::string_view part = element.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
                    values[k] = zun::tools::NumberParser::parseInt(zun::tools::StringTools::trim(part));
                    start = comma == std::string_view::npos ? element.size() + 1 : comma + 1;
                }
                // Elements of height 0 are dropped, so "3,4,0" adds nothing.
                if (values[2] != 0)
                    collected.push_back(std::make_shared<modelentries::CollisionData>(values[0], values[1], values[2]));
            }
            column.addAll(collected);
        }
    }
    height = calcHeight();
}

int32_t Model::calcHeight() const {
    // Takes the top of the last element of each nonempty column (y plus height, in 64 bits) and
    // keeps the largest, clamped to int32_t. With no nonempty column the result is INT32_MIN.
    int64_t top = std::numeric_limits<int32_t>::min();
    for (const auto& column : colData) {
        if (!column || column->size() == 0) continue;
        auto element = column->elementAt(column->size() - 1);
        top = std::max<int64_t>(top, static_cast<int64_t>(element->getY()) + element->getHeight());
    }
    return zun::tools::Convert::clampToInt(top);
}

void Model::parseAnimation(const Block& block) {
    const int32_t frames = block.getRequiredEntry("frames").getIntValue();
    // Only the upper limit is checked here; a negative count is rejected together with the delays
    // below.
    if (frames > MAX_FRAMES) {
        const std::string text = "Model '" + name + "': " + std::to_string(frames) + " frames, more than " +
                                 std::to_string(MAX_FRAMES);
        Logger::println(text, Logger::ERROR);
        throw IllegalArgumentException(text);
    }
    std::string delayText = block.getRequiredEntry("delays").getString();
    std::vector<std::string_view> values = tokens(delayText);
    // The frame count is checked against the values the file holds before anything is allocated.
    if (frames < 0 || values.size() < static_cast<size_t>(frames))
        throw IllegalArgumentException(std::to_string(values.size()) + " delays for " + std::to_string(frames) +
                                       " frames");
    // Delay values beyond the frame count are ignored. The new count and delays are stored only
    // after every value is parsed.
    std::vector<int64_t> parsed(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i)
        parsed[static_cast<size_t>(i)] = zun::tools::NumberParser::parseLong(values[static_cast<size_t>(i)]);
    numberOfFrames = frames;
    delays = std::move(parsed);
    // walkTimeScale keeps its value when the entry is absent.
    if (const BlockEntry* scale = block.getEntry("walkTimeScale")) walkTimeScale = scale->getFloatValue();
}

void Model::parseGraphics(const Block& block) {
    // Thumbnail names are relative to the model folder; the thumb entry is required, even though a
    // missing file only warns.
    const std::string thumb = path + IOTools::removeQuotes(block.getRequiredEntry("thumb").getString());
    if (isFile(thumb)) {
        BitmapPtr image = IO::readImage(thumb, false);
        if (!image) throw IOException("thumbnail '" + thumb + "' cannot be decoded");
        thumbNails[NORMAL_THUMBNAIL] = image;
        // The small and tiny thumbnails are scaled from the normal one when it is read.
        thumbNails[SMALL_THUMBNAIL] = image->scale(SMALL_SIZE, SMALL_SIZE);
        thumbNails[TINY_THUMBNAIL] = image->scale(TINY_SIZE, TINY_SIZE);
    } else {
        Logger::println("thumbnail missing: " + thumb, Logger::WARNING);
    }
    // A 3D model keeps only its mesh and animation file names, and returns before any frame list
    // or occlusion data is set.
    if (const BlockEntry* mesh = block.getEntry("3DModel")) {
        meshName = IOTools::removeQuotes(mesh->getString());
        meshAnimNames = {};
        for (int32_t k = 0; k < ANIMATION_KINDS; ++k)
            if (const BlockEntry* anim = block.getEntry(std::string("3DModel") + ANIMATION_SUFFIXES[k]))
                meshAnimNames[static_cast<size_t>(k)] = IOTools::removeQuotes(anim->getString());
        return;
    }
    const size_t frames = static_cast<size_t>(numberOfFrames);
    // One empty slot per frame; the maps load later, on request.
    for (auto* maps : {&diffuseMaps, &alphaMaps, &alphaDepthMaps, &depthMaps, &floorShadows}) maps->assign(frames, nullptr);
    mapsLoaded = false;
    mapsSize = 0;
    // Fills one name list with one slot per frame. More quoted names than frames throws; fewer
    // leave the last slots empty, and an absent optional entry leaves them all empty.
    auto readList = [&](const char* key, std::vector<std::string>& list, bool isRequired) {
        list.assign(frames, std::string());
        const BlockEntry* entry = isRequired ? &block.getRequiredEntry(key) : block.getEntry(key);
        if (entry == nullptr) return;
        std::vector<std::string> names = quotedNames(entry->getString());
        if (names.size() > frames)
            throw IllegalArgumentException(std::string(key) + ": " + std::to_string(names.size()) + " names for " +
                                           std::to_string(frames) + " frames");
        std::move(names.begin(), names.end(), list.begin());
    };
    readList("diffuse", diffuseNames, true);
    readList("normals", normalsNames, true);
    readList("depth", depthMapNames, true);
    readList("shadow", shadowMapNames, true);
    readList("diffuseRLE", diffuseRLENames, true);
    readList("depthRLE", depthRLENames, true);
    readList("alphaRLE", alphaRLENames, true);
    readList("alphaDepthRLE", alphaDepthRLENames, true);
    // Only the shadow run-length list is optional.
    readList("shadowRLE", shadowRLENames, false);
    occlusionData.assign(frames, nullptr);
    occlusionDataAlpha.clear();
    // Each frame needs an occData_ entry. A missing file only logs, leaving that frame without
    // occlusion data, which checkOcclusion then answers with DRAW_WITH_ZREAD.
    for (int32_t i = 0; i < numberOfFrames; ++i) {
        const std::string occ =
            path + IOTools::removeQuotes(block.getRequiredEntry("occData_" + std::to_string(i)).getString());
        if (isFile(occ))
            occlusionData[static_cast<size_t>(i)] = std::make_shared<OcclusionData>(occ);
        else
            Logger::println("Model '" + name + "' can not be fully loaded: '" + occ + "' is missing.", Logger::ERROR);
        const BlockEntry* alphaEntry = block.getEntry("occData_alpha_" + std::to_string(i));
        if (alphaEntry == nullptr) continue;
        const std::string alphaOcc = path + IOTools::removeQuotes(alphaEntry->getString());
        // A missing alpha occlusion file is reported only when the frame's alpha run-length file
        // exists.
        if (isFile(alphaOcc)) {
            // The alpha list is created only when some frame has an alpha occlusion file, so a
            // model without any keeps it empty.
            if (occlusionDataAlpha.empty()) occlusionDataAlpha.assign(frames, nullptr);
            occlusionDataAlpha[static_cast<size_t>(i)] = std::make_shared<OcclusionData>(alphaOcc);
        } else if (!alphaRLENames[static_cast<size_t>(i)].empty() &&
                   isFile(path + alphaRLENames[static_cast<size_t>(i)])) {
            Logger::println("Model '" + name + "' can not be fully loaded: '" + alphaOcc + "' is missing.",
                            Logger::ERROR);
        }
    }
}

std::string Model::toString() const {
    // Removes the first occurrence of the working folder, then keeps only what follows the first
    // occurrence of the models folder, so "x/models/a/b.mdl" with a models folder "models/"
    // becomes "a/b.mdl".
    std::string text = name;
    const std::string& cwd = IOConstants::CWD();
    if (!cwd.empty()) {
        size_t at = text.find(cwd);
        if (at != std::string::npos) text.erase(at, cwd.size());
    }
    const std::string& models = IOConstants::MODELS_PATH();
    size_t at = text.find(models);
    if (!models.empty() && at != std::string::npos) text = text.substr(at + models.size());
    return text;
}

// ---- Getters ------------------------------------------------------------------

std::shared_ptr<quilmar::core::TileStack> Model::getCollisionData(int32_t x, int32_t z) const {
    // Coordinates outside the footprint, and a column list shorter than the footprint, give null
    // rather than an index error.
    if (x < 0 || z < 0 || x >= width || z >= depth) return nullptr;
    size_t i = static_cast<size_t>(x) + static_cast<size_t>(z) * static_cast<size_t>(width);
    return i < colData.size() ? colData[i] : nullptr;
}

int64_t Model::getDelay(int32_t frame) const {
    // Frames outside the delay list give 0.
    return frame >= 0 && static_cast<size_t>(frame) < delays.size() ? delays[static_cast<size_t>(frame)] : 0;
}

Model::BitmapPtr Model::getThumbNail(int32_t index) const {
    // An index outside the thumbnail slots gives null.
    return index >= 0 && index < THUMBNAILS ? thumbNails[static_cast<size_t>(index)] : nullptr;
}

std::string Model::nameAt(const std::vector<std::string>& names, int32_t frame) {
    // Frames outside the list give an empty name.
    return frame >= 0 && static_cast<size_t>(frame) < names.size() ? names[static_cast<size_t>(frame)] : std::string();
}

std::string Model::getDiffuseRLEName(int32_t frame) const { return nameAt(diffuseRLENames, frame); }
std::string Model::getAlphaRLEName(int32_t frame) const { return nameAt(alphaRLENames, frame); }
std::string Model::getDiffuseDepthRLEName(int32_t frame) const { return nameAt(depthRLENames, frame); }
std::string Model::getAlphaDepthRLEName(int32_t frame) const { return nameAt(alphaDepthRLENames, frame); }
std::string Model::getShadowRLEName(int32_t frame) const { return nameAt(shadowRLENames, frame); }
// Source image names get the model folder in front; the run-length names above are returned
// without it.
std::string Model::getDiffuseMapName(int32_t frame) const { return path + nameAt(diffuseNames, frame); }
std::string Model::getDepthMapName(int32_t frame) const { return path + nameAt(depthMapNames, frame); }
std::string Model::getShadowMapName(int32_t frame) const { return path + nameAt(shadowMapNames, frame); }
std::string Model::getNormalMapName(int32_t frame) const { return path + nameAt(normalsNames, frame); }

// ---- Frame maps ---------------------------------------------------------------

Model::BitmapPtr Model::requestMap(int32_t frame, std::vector<BitmapPtr> Model::*maps, const TileView* view) {
    // Returns a copy of the shared pointer; requestMapRef avoids that copy.
    return requestMapRef(frame, maps, view);
}

const Model::BitmapPtr& Model::requestMapRef(int32_t frame, std::vector<BitmapPtr> Model::*maps,
                                             const TileView* view) {
    static const BitmapPtr NONE;
    // Stamps the frame counter that the LRU policy in updateCache reads.
    lastFrame = ScreenBuffer::getFrameCnt();
    // The first request loads every frame's maps at once: with a view they are converted from
    // source images, otherwise read from run-length files. This first request decides the source,
    // and later requests reuse the maps until unloadMaps.
    if (!mapsLoaded) {
        if (view != nullptr)
            loadMaps(*view);
        else
            loadRLEMaps();
    }
    const std::vector<BitmapPtr>& list = this->*maps;
    // Out-of-range frames return a static empty pointer, so the returned reference stays valid.
    return frame >= 0 && static_cast<size_t>(frame) < list.size() ? list[static_cast<size_t>(frame)] : NONE;
}

Model::BitmapPtr Model::getDiffuseMap(int32_t frame) { return requestMap(frame, &Model::diffuseMaps); }
Model::BitmapPtr Model::getDepthMap(int32_t frame) { return requestMap(frame, &Model::depthMaps); }
Model::BitmapPtr Model::getAlphaMap(int32_t frame) { return requestMap(frame, &Model::alphaMaps); }
Model::BitmapPtr Model::getAlphaDepthMap(int32_t frame) { return requestMap(frame, &Model::alphaDepthMaps); }
Model::BitmapPtr Model::getFloorShadowMap(int32_t frame) { return requestMap(frame, &Model::floorShadows); }
Model::BitmapPtr Model::getDiffuseMap(int32_t frame, const TileView& view) {
    return requestMap(frame, &Model::diffuseMaps, &view);
}
Model::BitmapPtr Model::getDepthMap(int32_t frame, const TileView& view) {
    return requestMap(frame, &Model::depthMaps, &view);
}
Model::BitmapPtr Model::getAlphaMap(int32_t frame, const TileView& view) {
    return requestMap(frame, &Model::alphaMaps, &view);
}
Model::BitmapPtr Model::getAlphaDepthMap(int32_t frame, const TileView& view) {
    return requestMap(frame, &Model::alphaDepthMaps, &view);
}
Model::BitmapPtr Model::getFloorShadowMap(int32_t frame, const TileView& view) {
    return requestMap(frame, &Model::floorShadows, &view);
}

Model::FrameMaps Model::getLoadedMaps(int32_t frame) const {
    // Reads only what is loaded now. Unlike the getters above, it never loads and does not stamp
    // lastFrame. Negative or out-of-range frames give empty maps.
    if (frame < 0) return {};
    auto at = [frame](const std::vector<BitmapPtr>& list) {
        return static_cast<size_t>(frame) < list.size() ? list[static_cast<size_t>(frame)] : nullptr;
    };
    return {at(diffuseMaps), at(depthMaps), at(alphaMaps), at(alphaDepthMaps), at(floorShadows)};
}

Model::BitmapPtr Model::loadRLEMap(const std::string& fileName) const {
    // Names are relative to the model folder; an empty name or a missing file gives null.
    if (fileName.empty() || !isFile(path + fileName)) return nullptr;
    RLEImage* image = Bitmap::nativeLoadRLE(path + fileName);
    return image != nullptr ? std::make_shared<Bitmap>(image) : nullptr;
}

Model::BitmapPtr Model::loadShadowRLEMap(const std::string& fileName) const {
    if (fileName.empty() || !isFile(path + fileName)) return nullptr;
    RLEImage* image = Bitmap::nativeLoadShadowRLE(path + fileName);
    return image != nullptr ? std::make_shared<Bitmap>(image) : nullptr;
}

void Model::loadRLEMaps() {
    // Maps that are already loaded are kept.
    if (mapsLoaded) return;
    // Marks the screen buffer as loading while the files are read.
    ScreenBuffer::setLoading(true);
    const size_t frames = static_cast<size_t>(numberOfFrames);
    for (auto* maps : {&diffuseMaps, &alphaMaps, &alphaDepthMaps, &depthMaps, &floorShadows}) maps->assign(frames, nullptr);
    // A colour map is drawn only together with a depth map of the same runs;
    // a pair that does not match is dropped, and the frame is skipped when drawn.
    auto pair = [this](int32_t frame, BitmapPtr& colour, BitmapPtr& depthMap, const std::string& colourName,
                       const std::string& depthName) {
        // A frame with neither map of the pair is left alone.
        if (!colour && !depthMap) return;
        // Requires both maps to be run-length images with the same runs.
        if (colour && depthMap && sameRunLayout(*colour->rleImagePtr, *depthMap->rleImagePtr)) return;
        Logger::println("Model '" + name + "', frame " + std::to_string(frame) + ": colour map '" + path + colourName +
                            "' and depth map '" + path + depthName +
                            "' are not a pair of the same size and run layout; the frame has no image",
                        Logger::ERROR);
        // A mismatched pair is unloaded and dropped together, so neither half is drawn alone.
        for (BitmapPtr* map : {&colour, &depthMap}) {
            if (*map) (*map)->unload();
            map->reset();
        }
    };
    for (int32_t i = 0; i < numberOfFrames; ++i) {
        const size_t f = static_cast<size_t>(i);
        BitmapPtr diffuse = loadRLEMap(nameAt(diffuseRLENames, i));
        BitmapPtr depthMap = loadRLEMap(nameAt(depthRLENames, i));
        BitmapPtr alpha = loadRLEMap(nameAt(alphaRLENames, i));
        BitmapPtr alphaDepth = loadRLEMap(nameAt(alphaDepthRLENames, i));
        BitmapPtr shadow = loadShadowRLEMap(nameAt(shadowRLENames, i));
        pair(i, diffuse, depthMap, nameAt(diffuseRLENames, i), nameAt(depthRLENames, i));
        pair(i, alpha, alphaDepth, nameAt(alphaRLENames, i), nameAt(alphaDepthRLENames, i));
        diffuseMaps[f] = diffuse;
        depthMaps[f] = depthMap;
        alphaMaps[f] = alpha;
        alphaDepthMaps[f] = alphaDepth;
        floorShadows[f] = shadow;
        // Only maps that survived pairing are counted.
        for (const BitmapPtr& map : {diffuse, depthMap, alpha, alphaDepth, shadow})
            if (map) mapsSize += map->getSize();
    }
    // The model's total goes into the class-wide sizeRLE that loadModel compares with the limit;
    // unloadMaps takes it back out.
    sizeRLE += mapsSize;
    Logger::println("Model.size: " + std::to_string(size) + ", Model.sizeRLE: " + std::to_string(sizeRLE));
    mapsLoaded = true;
    ScreenBuffer::setLoading(false);
}

namespace {

// Big-endian 16-bit value at byte at: bytes 0x01 0x02 give 258.
uint32_t be16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint32_t>(b[at] << 8 | b[at + 1]); }
// Big-endian 32-bit value starting at byte at.
uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
           static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

// The bytes of a file and its row table: header bytes, then one 32-bit offset per row.
std::vector<uint8_t> readHeader(const fs::path& file, size_t header, uint32_t& w, uint32_t& h,
                                std::vector<int32_t>& offsets, size_t& dataStart) {
    // Width and height are big-endian 16-bit values at bytes 0 and 2; after the rest of the header
    // comes one big-endian 32-bit row offset per row. A 5-byte header and height 3 put the data at
    // byte 17. A short file throws before the offsets are read.
    std::optional<std::vector<uint8_t>> bytes = IOTools::loadBytes(file);
    if (!bytes) throw IOException(file.string() + " cannot be read");
    if (bytes->size() < header) throw IOException(file.string() + ": EOF in the header");
    w = be16(*bytes, 0);
    h = be16(*bytes, 2);
    dataStart = header + 4 * static_cast<size_t>(h);
    if (bytes->size() < dataStart) throw IOException(file.string() + ": EOF in the row table");
    offsets.resize(h);
    for (uint32_t row = 0; row < h; ++row) offsets[row] = static_cast<int32_t>(be32(*bytes, header + 4 * row));
    return std::move(*bytes);
}

}  // namespace

// Reads a run-length image: a 5-byte header whose byte 4 is the transparency mode, the row table,
// then big-endian 32-bit words. The words are checked against the offsets, height and width before
// the bitmap is built. Read or check failures are logged and give null; data that is not a whole
// number of words goes to Fatal::error.
Model::BitmapPtr Model::loadRLEMap(const fs::path& file) {
    if (!isFile(file.string())) return nullptr;
    try {
        uint32_t w = 0, h = 0;
        size_t start = 0;
        auto offsets = std::make_shared<std::vector<int32_t>>();
        std::vector<uint8_t> bytes = readHeader(file, 5, w, h, *offsets, start);
        if ((bytes.size() - start) % 4 != 0)
            zun::tools::Fatal::error("Model.loadRLEMap failed: RLE pixel data is not 4 byte aligned", -1);
        auto words = std::make_shared<std::vector<uint32_t>>((bytes.size() - start) / 4);
        for (size_t i = 0; i < words->size(); ++i) (*words)[i] = be32(bytes, start + 4 * i);
        if (!RLEImage::checkStream(words->data(), words->size(), offsets->data(), h, w))
            throw IOException(file.string() + ": corrupt run-length data");
        auto bitmap = std::make_shared<Bitmap>(file.string(), static_cast<int32_t>(w), static_cast<int32_t>(h), words,
                                               static_cast<int8_t>(bytes[4]));
        bitmap->isRLE = true;
        bitmap->lineOffsets = std::move(offsets);
        // The spans are built once here, from the loaded runs.
        bitmap->buildSpans();
        return bitmap;
    } catch (const std::exception& e) {
        Logger::println(e);
        return nullptr;
    }
}

// A shadow image has a 4-byte header and its runs as single bytes after the row table; it has no
// colour words and is marked opaque.
Model::BitmapPtr Model::loadShadowRLEMap(const fs::path& file) {
    if (!isFile(file.string())) return nullptr;
    try {
        uint32_t w = 0, h = 0;
        size_t start = 0;
        auto offsets = std::make_shared<std::vector<int32_t>>();
        std::vector<uint8_t> bytes = readHeader(file, 4, w, h, *offsets, start);
        auto runs = std::make_shared<std::vector<uint8_t>>(bytes.begin() + static_cast<ptrdiff_t>(start), bytes.end());
        if (!RLEImage::checkShadowStream(reinterpret_cast<const int8_t*>(runs->data()), runs->size(), offsets->data(),
                                         h, w))
            throw IOException(file.string() + ": corrupt shadow runs");
        auto bitmap = std::make_shared<Bitmap>(file.string(), static_cast<int32_t>(w), static_cast<int32_t>(h), nullptr,
                                               runs, Bitmap::TRANS_OPAQUE);
        bitmap->isRLE = true;
        bitmap->lineOffsets = std::move(offsets);
        return bitmap;
    } catch (const std::exception& e) {
        Logger::println(e);
        return nullptr;
    }
}

// Unloads and drops every frame map and takes this model's share back out of sizeRLE; nothing
// happens when no maps are loaded. Names, collision data and occlusion data stay, so the next
// request loads the maps again.
void Model::unloadMaps() {
    if (!mapsLoaded) return;
    for (auto* maps : {&diffuseMaps, &alphaMaps, &depthMaps, &alphaDepthMaps, &floorShadows}) {
        for (BitmapPtr& map : *maps) {
            if (map) map->unload();
            map.reset();
        }
    }
    mapsLoaded = false;
    sizeRLE -= mapsSize;
    mapsSize = 0;
}

uint32_t Model::getAvgColor() {
    // 0 stands for not computed yet; the run-length maps are loaded for it if needed.
    if (avgColor == 0) {
        loadRLEMaps();
        calcAvgColor();
    }
    return avgColor;
}

void Model::calcAvgColor() {
    // Averages red, green and blue over the pixel words of frame 0's diffuse and alpha maps,
    // skipping each run's zero word and length word. Pixels 0xFF102030 and 0xFF302010 average to
    // 0xFF202020. Without a diffuse map the result is 0xFF00FF00; with no pixel at all it is
    // 0xFF000000.
    FrameMaps maps = getLoadedMaps(0);
    if (!maps.diffuse) {
        avgColor = 0xFF00FF00u;
        return;
    }
    uint64_t red = 0, green = 0, blue = 0, count = 0;
    auto walk = [&](const Bitmap& map) {
        // Run-length words if the map has them, else its plain pixels.
        const std::vector<uint32_t>* words = map.rleImagePtr != nullptr ? &map.rleImagePtr->pixels
                                             : map.pixels                 ? map.pixels.get()
                                                                          : nullptr;
        if (words == nullptr) return;
        for (size_t i = 0; i < words->size(); ++i) {
            uint32_t p = (*words)[i];
            if (p == 0) {
                ++i;  // the run length
                continue;
            }
            red += (p >> 16) & 0xFF;
            green += (p >> 8) & 0xFF;
            blue += p & 0xFF;
            ++count;
        }
    };
    walk(*maps.diffuse);
    if (maps.alpha) walk(*maps.alpha);
    if (count == 0) {
        avgColor = 0xFF000000u;
        return;
    }
    avgColor = 0xFF000000u | static_cast<uint32_t>(red / count) << 16 | static_cast<uint32_t>(green / count) << 8 |
               static_cast<uint32_t>(blue / count);
}

// ---- Transparency and occlusion ------------------------------------------------

int32_t Model::getTransparency(int32_t frame, int32_t x, int32_t y) const {
    // Takes the alpha of the diffuse pixel; unless that is fully opaque, the alpha map's value
    // replaces it, and 0 stands in for a missing map. Only maps already loaded are read.
    FrameMaps maps = getLoadedMaps(frame);
    int32_t alpha = maps.diffuse ? static_cast<int32_t>(maps.diffuse->getPixel(x, y, 0) >> 24) : 0;
    if (alpha != 255) alpha = maps.alpha ? static_cast<int32_t>(maps.alpha->getPixel(x, y, 0) >> 24) : 0;
    return alpha;
}

bool Model::isTransparent(int32_t frame, int32_t x, int32_t y, int32_t threshold) const {
    FrameMaps maps = getLoadedMaps(frame);
    // A fully opaque diffuse pixel is never transparent; otherwise the alpha map decides.
    if (maps.diffuse && (maps.diffuse->getPixel(x, y, 0) >> 24) == 255) return false;
    return isTransparent(x, y, threshold, maps.alpha.get());
}

bool Model::isTransparent(int32_t x, int32_t y, int32_t threshold, const Bitmap* map) {
    // Without an alpha map the pixel counts as transparent.
    return map == nullptr || map->checkAlpha(x, y, threshold);
}

std::shared_ptr<OcclusionData> Model::getOcclusionData(int32_t frame) const {
    return frame >= 0 && static_cast<size_t>(frame) < occlusionData.size() ? occlusionData[static_cast<size_t>(frame)]
                                                                          : nullptr;
}

std::shared_ptr<OcclusionData> Model::getAlphaOcclusionData(int32_t frame) const {
    return frame >= 0 && static_cast<size_t>(frame) < occlusionDataAlpha.size()
               ? occlusionDataAlpha[static_cast<size_t>(frame)]
               : nullptr;
}

void Model::setOcclusionData(std::vector<std::shared_ptr<OcclusionData>> occ,
                             std::vector<std::shared_ptr<OcclusionData>> alpha) {
    occlusionData = std::move(occ);
    occlusionDataAlpha = std::move(alpha);
}

int32_t Model::checkOcclusion(int32_t frame, FrameBuffer& fb, int32_t sx, int32_t sy, int32_t sz, int32_t gridX,
                              int32_t gridY) const {
    std::shared_ptr<OcclusionData> occ = getOcclusionData(frame);
    // A frame without occlusion data is drawn with depth reads.
    if (!occ) return OcclusionData::DRAW_WITH_ZREAD;
    return occ->checkOcclusion(fb, sx, sy, sz, gridX, gridY);
}

bool Model::isBlockTransparent(int32_t frame, int32_t x, int32_t y) const {
    std::shared_ptr<OcclusionData> occ = getOcclusionData(frame);
    // Without occlusion data no block counts as transparent, so xRayOcclusionCode codes any sample
    // landing on such an entry as hiding the player.
    return occ ? occ->isBlockTransparent(x, y) : false;
}

void Model::dumpTransparentBlocks() const {
    for (const auto& occ : occlusionData)
        if (occ) Logger::println("Transparency:\n" + occ->toString());
}

// ---- Editor side --------------------------------------------------------------

void Model::setFrames(std::vector<int64_t> frameDelays) {
    // Editor-side reset to a new frame count: every map, name list and occlusion list is resized
    // to it and emptied, and the alpha occlusion list is cleared.
    numberOfFrames = static_cast<int32_t>(frameDelays.size());
    delays = std::move(frameDelays);
    const size_t frames = delays.size();
    for (auto* maps : {&diffuseMaps, &alphaMaps, &alphaDepthMaps, &depthMaps, &floorShadows}) maps->assign(frames, nullptr);
    for (auto* names : {&diffuseNames, &depthMapNames, &shadowMapNames, &normalsNames, &diffuseRLENames,
                        &depthRLENames, &alphaRLENames, &alphaDepthRLENames, &shadowRLENames})
        names->assign(frames, std::string());
    occlusionData.assign(frames, nullptr);
    occlusionDataAlpha.clear();
}

bool Model::convertSourceImages(int32_t frame, const Bitmap& diffuse, const Bitmap& depthSource,
                                const Bitmap* shadow, const Bitmap& normals, const TileView& view) {
    // Converts one frame's source images into its depth map, diffuse map, optional alpha pair and
    // floor shadow. All sources must match the diffuse size, and the frame must already have a
    // slot from setFrames or parseGraphics; otherwise it logs and returns false with nothing
    // changed.
    const int32_t w = diffuse.width;
    const int32_t h = diffuse.height;
    auto fits = [w, h](const Bitmap& b) { return b.width == w && b.height == h; };
    if (!validFrame(frame) || static_cast<size_t>(frame) >= depthMaps.size() || w <= 0 || h <= 0 ||
        !fits(depthSource) || !fits(normals) || (shadow != nullptr && !fits(*shadow))) {
        Logger::println("Model '" + name + "', frame " + std::to_string(frame) +
                            ": source images missing or of different sizes",
                        Logger::ERROR);
        return false;
    }
    const size_t f = static_cast<size_t>(frame);
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    auto colours = std::make_shared<std::vector<uint32_t>>(*diffuse.plainPixels());
    std::shared_ptr<const std::vector<uint32_t>> depthColours = depthSource.plainPixels();
    std::shared_ptr<const std::vector<uint32_t>> normalColours = normals.plainPixels();
    std::shared_ptr<const std::vector<uint32_t>> shadowColours = shadow != nullptr ? shadow->plainPixels() : nullptr;
    if (colours->size() < count || depthColours->size() < count || normalColours->size() < count ||
        (shadowColours && shadowColours->size() < count)) {
        Logger::println("Model '" + name + "': source images shorter than their size", Logger::ERROR);
        return false;
    }
    const float g = view.getGridSize();
    const int32_t ux = view.getUx(), uy = view.getUy(), vx = view.getVx(), vy = view.getVy();
    // top is the shadow depth in grid units, rounded. t is the row where the depth source's shadow
    // band begins, height - vy * shadowDepth - 1: height 100, vy 8 and shadowDepth 3 give t 75, so
    // row 80 gets fixed z 5.
    const int32_t top = zun::tools::Convert::toInt(static_cast<double>(g * static_cast<float>(shadowDepth) + 0.5f));
    const int32_t t = zun::tools::Convert::clampToInt(static_cast<int64_t>(depthSource.height) -
                                                      static_cast<int64_t>(vy) * shadowDepth - 1);
    const uint32_t noNormal = NO_NORMAL();
    auto words = std::make_shared<std::vector<uint32_t>>(count);
    std::vector<bool> floorMask;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            const uint32_t s = shadowColours && ((*shadowColours)[i] >> 24) != 0 ? SHADOW_MASK : 0u;
            const uint32_t depthColour = (*depthColours)[i];
            const uint32_t normal = (*normalColours)[i];
            uint32_t word;
            // A pixel without depth gets NO_DEPTH and, where the shadow image marks it, becomes a
            // floor-shadow pixel; the mask is allocated only at the first such pixel.
            if ((depthColour >> 24) == 0) {
                word = NO_DEPTH;
                if (s != 0) {
                    if (floorMask.empty()) floorMask.assign(count, false);
                    floorMask[i] = true;
                }
            } else if ((normal >> 24) == 0) {
                // A pixel with depth but no normal gets its row's fixed z, the shadow bit and the
                // no-normal value.
                word = s | (static_cast<uint32_t>(y) - static_cast<uint32_t>(t)) << FIXED_Z_SHIFT | noNormal;
            } else {
                // 64-bit products: a hostile grid size or footprint cannot overflow them.
                const int64_t diff = static_cast<int64_t>(top) - static_cast<int64_t>(depthColour & 0xFF);
                // The depth comes from the low byte of the depth colour relative to top, projected
                // through the view axes, scaled by 16 and rounded half away from zero.
                const float zf =
                    16.0f * (static_cast<float>(uy) *
                                 (static_cast<float>(x) - static_cast<float>(diff * vx) / g) / static_cast<float>(ux) +
                             static_cast<float>(diff * vy) / g);
                const int64_t z = zun::tools::Convert::toLong(
                    static_cast<double>(zf < 0 ? -std::floor(-zf + 0.5f) : std::floor(zf + 0.5f)));
                uint32_t bits;
                // Depths outside 32 bits saturate to the full or the empty depth field.
                if (z >= (int64_t{1} << 31))
                    bits = DEPTH_MASK;
                else if (z <= -(int64_t{1} << 31))
                    bits = 0;
                else
                    bits = static_cast<uint32_t>(static_cast<uint64_t>(z) << DEPTH_SHIFT);
                // Maps a colour channel from 0..255 to -1..1: 0 gives -1 and 255 gives 1.
                auto channel = [](uint32_t c) { return static_cast<float>(c & 0xFF) * 2.0f / 255.0f - 1.0f; };
                const uint32_t packed = static_cast<uint32_t>(zun::image::NormalMap::packVector(
                                            channel(normal >> 16), channel(normal >> 8), channel(normal))) &
                                        NORMAL_MASK;
                word = s | bits | packed;
                // A zero word opens a run in this file's run-length walkers, so a pixel word is
                // kept non-zero.
                if (word == 0) word = 1;
            }
            (*words)[i] = word;
        }
    }
    auto depthMap = std::make_shared<Bitmap>(name, w, h, words, Bitmap::TRANS_COLOR_KEY);
    // size counts the plain map and mapsSize the coded one.
    size += depthMap->getSize();
    // Splitting runs on the plain words before doRLE, because it rewrites translucent pixels in
    // both arrays. The diffuse map is then coded along the depth map's runs, giving the matched
    // pair that loadRLEMaps checks with sameRunLayout.
    splitDiffuseMap(*colours, *words, w, h, frame, t);
    depthMap->doRLE(DEPTH_MASK, NO_DEPTH);
    mapsSize += depthMap->getSize();
    depthMaps[f] = depthMap;
    auto diffuseMap = std::make_shared<Bitmap>(name, w, h, colours, Bitmap::TRANS_COLOR_KEY);
    size += diffuseMap->getSize();
    diffuseMap->doRLE(*depthMap, 0xFF000000u);
    mapsSize += diffuseMap->getSize();
    diffuseMaps[f] = diffuseMap;
    if (!floorMask.empty()) {
        // Floor shadows count in sizeShadow, not in mapsSize.
        floorShadows[f] = Bitmap::encodeShadow(floorMask, w, h);
        if (floorShadows[f]) sizeShadow += floorShadows[f]->getSize();
    }
    return true;
}

void Model::splitDiffuseMap(std::vector<uint32_t>& diffuse, std::vector<uint32_t>& depthWords, int32_t w, int32_t h,
                            int32_t frame, int32_t t) {
    // Moves a frame's translucent pixels (alpha 1 to 254) into a separate alpha colour and alpha
    // depth pair. In the main maps such a pixel becomes cleared colour and NO_DEPTH or, if its
    // depth word had the shadow bit, a fixed-z shadow word of its row; the alpha depth keeps its
    // depth bits with no normal. Empty alpha slots hold 0x00FFFFFF and NO_DEPTH.
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    auto alphaPixels = std::make_shared<std::vector<uint32_t>>(count);
    auto alphaDepth = std::make_shared<std::vector<uint32_t>>(count);
    const uint32_t noNormal = NO_NORMAL();
    bool translucent = false;
    uint64_t red = 0, green = 0, blue = 0, counted = 0;
    for (int32_t y = 0; y < h; ++y) {
        const uint32_t r = static_cast<uint32_t>(y) - static_cast<uint32_t>(t);
        for (int32_t x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            const uint32_t p = diffuse[i];
            const uint32_t a = p >> 24;
            if (a == 0 || a == 255) {
                (*alphaPixels)[i] = 0x00FFFFFFu;
                (*alphaDepth)[i] = NO_DEPTH;
            } else {
                translucent = true;
                const uint32_t old = depthWords[i];
                diffuse[i] = 0x00FFFFFFu;
                depthWords[i] = (old & SHADOW_MASK) != 0 ? (r << FIXED_Z_SHIFT | noNormal | SHADOW_MASK) : NO_DEPTH;
                (*alphaPixels)[i] = p;
                (*alphaDepth)[i] = noNormal | (old & DEPTH_MASK);
            }
            if (a > 0) {
                red += (p >> 16) & 0xFF;
                green += (p >> 8) & 0xFF;
                blue += p & 0xFF;
                ++counted;
            }
        }
    }
    const size_t f = static_cast<size_t>(frame);
    // The alpha pair exists only for frames with at least one translucent pixel.
    if (translucent) {
        auto depthMap = std::make_shared<Bitmap>("alphadepth", w, h, alphaDepth, Bitmap::TRANS_ALPHA);
        auto alphaMap = std::make_shared<Bitmap>("alpha", w, h, alphaPixels, Bitmap::TRANS_ALPHA);
        size += depthMap->getSize() + alphaMap->getSize();
        depthMap->doRLE(DEPTH_MASK, NO_DEPTH);
        alphaMap->doRLE();
        mapsSize += depthMap->getSize() + alphaMap->getSize();
        alphaDepthMaps[f] = depthMap;
        alphaMaps[f] = alphaMap;
    }
    // avgColor is taken over every pixel with alpha above 0, translucent ones included; with none
    // it keeps its value.
    if (counted > 0)
        avgColor = 0xFF000000u | static_cast<uint32_t>(red / counted) << 16 |
                   static_cast<uint32_t>(green / counted) << 8 | static_cast<uint32_t>(blue / counted);
}

namespace {

// A source image read from a file, as ARGB words whatever the surface's pixel
// layout; an indexed surface keeps its transparency only as a colour key,
// which becomes alpha 0 here.
std::shared_ptr<Bitmap> sourcePixels(const std::shared_ptr<Bitmap>& image) {
    // Images without an SDL surface pass through unchanged. Other surfaces are decoded word by
    // word with SDL_GetRGBA into ARGB, except indexed ones, whose copied words stay as they are
    // and only have their colour-keyed pixels set to 0.
    if (!image || image->sdlImagePtr == nullptr) return image;
    SDL_Surface* surface = image->sdlImagePtr;
    const SDL_PixelFormat* format = surface->format;
    auto pixels = std::make_shared<std::vector<uint32_t>>(*image->plainPixels());
    if (format->BytesPerPixel != 1) {
        for (uint32_t& p : *pixels) {
            Uint8 r = 0, g = 0, b = 0, a = 0;
            SDL_GetRGBA(p, surface->format, &r, &g, &b, &a);
            p = static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
        }
    } else if ((surface->flags & SDL_SRCCOLORKEY) != 0) {
        // A surface that cannot be locked gives null, which loadMaps reports as missing sources.
        if (SDL_LockSurface(surface) != 0) return nullptr;
        for (int32_t y = 0; y < image->height; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
            for (int32_t x = 0; x < image->width; ++x)
                if (row[x] == format->colorkey)
                    (*pixels)[static_cast<size_t>(y) * static_cast<size_t>(image->width) + static_cast<size_t>(x)] = 0;
        }
        SDL_UnlockSurface(surface);
    }
    return std::make_shared<Bitmap>(image->name, image->width, image->height, pixels, Bitmap::TRANS_ALPHA);
}

}  // namespace

// Converts every frame from its source images with the given view, replacing any maps held. A
// frame without a diffuse file keeps empty slots, and a frame missing its depth or normals source
// is logged. The sources are unloaded once the frame is converted.
void Model::loadMaps(const TileView& view) {
    Logger::println("************ loading map: " + std::to_string(numberOfFrames));
    for (auto* maps : {&diffuseMaps, &alphaMaps, &alphaDepthMaps, &depthMaps, &floorShadows})
        maps->assign(static_cast<size_t>(numberOfFrames), nullptr);
    // mapsSize restarts here; convertSourceImages adds to it, and the total goes into sizeRLE
    // below.
    mapsSize = 0;
    for (int32_t i = 0; i < numberOfFrames; ++i) {
        const std::string diffuseFile = getDiffuseMapName(i);
        Logger::println("loading diffuse map: " + diffuseFile);
        if (!isFile(diffuseFile)) continue;
        BitmapPtr diffuse = IO::readImage(diffuseFile, false, false);
        BitmapPtr depthSource = isFile(getDepthMapName(i)) ? IO::readImage(getDepthMapName(i), false, false) : nullptr;
        BitmapPtr shadow = isFile(getShadowMapName(i)) ? IO::readImage(getShadowMapName(i), false, false) : nullptr;
        BitmapPtr normals = isFile(getNormalMapName(i)) ? IO::readImage(getNormalMapName(i), false, false) : nullptr;
        BitmapPtr diffusePixels = sourcePixels(diffuse), depthPixels = sourcePixels(depthSource);
        BitmapPtr shadowPixels = sourcePixels(shadow), normalPixels = sourcePixels(normals);
        if (diffusePixels && depthPixels && normalPixels)
            convertSourceImages(i, *diffusePixels, *depthPixels, shadowPixels.get(), *normalPixels, view);
        else
            Logger::println("Model '" + name + "', frame " + std::to_string(i) + ": source images missing",
                            Logger::ERROR);
        for (const BitmapPtr& source : {diffuse, depthSource, shadow, normals})
            if (source) source->unload();
    }
    sizeRLE += mapsSize;
    Logger::println("Model.size: " + std::to_string(size) + ", Model.sizeRLE: " + std::to_string(sizeRLE));
    mapsLoaded = true;
}

namespace {

// Writes a coded map; the process ends when its row table does not match its height.
int64_t writeMap(const std::string& file, const Bitmap& map, bool shadow) {
    // Returns the written file's size in bytes, or 0 when writing fails or the size cannot be
    // read.
    const size_t rows = map.lineOffsets ? map.lineOffsets->size() : 0;
    if (rows != static_cast<size_t>(std::max(map.height, 0)))
        zun::tools::Fatal::error("Model.saveRLEMap(" + file + "): " + std::to_string(rows) + " row offsets for " +
                                     std::to_string(map.height) + " rows",
                                 -1);
    if (!(shadow ? map.writeShadowRLE(file) : map.writeRLE(file))) return 0;
    std::error_code ec;
    uintmax_t bytes = fs::file_size(file, ec);
    return ec ? 0 : static_cast<int64_t>(bytes);
}

}  // namespace

int64_t Model::saveRLEMaps(const TileView& view) {
    // Unloading first forces conversion from the sources with this view, even when run-length maps
    // were loaded.
    if (mapsLoaded) unloadMaps();
    loadMaps(view);
    int64_t written = 0;
    for (int32_t i = 0; i < numberOfFrames; ++i) {
        FrameMaps maps = getLoadedMaps(i);
        // Output names are the source names without extension, with ".rle", or "_alpha.rle" for
        // the alpha pair; the floor shadow uses the shadow source's name.
        const std::string diffuseBase = IOTools::getFilePathWithoutExt(getDiffuseMapName(i));
        const std::string depthBase = IOTools::getFilePathWithoutExt(getDepthMapName(i));
        if (maps.diffuse) written += writeMap(diffuseBase + ".rle", *maps.diffuse, false);
        if (maps.depth) written += writeMap(depthBase + ".rle", *maps.depth, false);
        if (maps.alpha) written += writeMap(diffuseBase + "_alpha.rle", *maps.alpha, false);
        if (maps.alphaDepth) written += writeMap(depthBase + "_alpha.rle", *maps.alphaDepth, false);
        if (maps.floorShadow)
            written += writeMap(IOTools::getFilePathWithoutExt(getShadowMapName(i)) + ".rle", *maps.floorShadow, true);
    }
    return written;
}

std::string Model::getBaseName() const {
    // Takes the prefix of frame 0's normals name up to "_nrm", so "crate_nrm_000.png" gives
    // "crate". Without it, the model file's name without extension is used, or without its path if
    // that fails.
    const std::string first = nameAt(normalsNames, 0);
    size_t at = first.find("_nrm");
    if (at != std::string::npos) return first.substr(0, at);
    try {
        return IOTools::getFileNameWithoutExt(name);
    } catch (const std::exception&) {
        return IOTools::getFileNameWithoutPath(name);
    }
}

void Model::save(std::ostream& out, const TileView& view) const {
    (void)view;  // the layout of the generated names does not depend on it
    // Writes the model file in the block order the parser needs: CollisionData, Animation,
    // Graphics. File names are generated from the base name rather than taken from the lists read,
    // so a later load reads the names frameFile builds. A 3D model writes its footprint as its
    // shadow sizes and no frame lists.
    const std::string base = getBaseName();
    out << "CollisionData\n{\n";
    out << "\twidth = " << width << "\n\tdepth = " << depth << "\n";
    out << "\tshadowWidth = " << (is3D() ? width : shadowWidth) << "\n";
    out << "\tshadowDepth = " << (is3D() ? depth : shadowDepth) << "\n";
    for (int32_t z = 0; z < depth; ++z) {
        for (int32_t x = 0; x < width; ++x) {
            std::shared_ptr<TileStack> column = getCollisionData(x, z);
            // Empty columns are not written; parseCollisionData leaves them empty on reading.
            if (!column || column->size() == 0) continue;
            out << "\tstack" << x << "x" << z << " =";
            for (int32_t k = 0; k < column->size(); ++k) {
                auto e = column->elementAt(k);
                // Same order as parseCollisionData reads: y, average height, height.
                out << (k == 0 ? " " : " ") << e->getY() << "," << e->getAvgHeight() << "," << e->getHeight();
            }
            out << "\n";
        }
    }
    out << "}\nAnimation\n{\n\tframes = " << numberOfFrames << "\n\tdelays =";
    for (int64_t delay : delays) out << " " << delay;
    out << "\n";
    // Written only when it differs from 1.
    if (walkTimeScale != 1.0f) out << "\twalkTimeScale = " << walkTimeScale << "\n";
    out << "}\nGraphics\n{\n\tthumb = '" << base << ".png'\n";
    if (is3D()) {
        out << "\t3DModel = '" << base << ".drd'\n";
        // Animation files are named by their kind number, not by the names that were read.
        for (int32_t k = 0; k < ANIMATION_KINDS; ++k)
            if (!meshAnimNames[static_cast<size_t>(k)].empty())
                out << "\t3DModel" << ANIMATION_SUFFIXES[static_cast<size_t>(k)] << " = '" << base << "_" << k
                    << ".dra'\n";
        out << "}\n";
        return;
    }
    auto list = [&](const char* key, const std::string& part, const std::string& ending) {
        out << "\t" << key << " =";
        for (int32_t i = 0; i < numberOfFrames; ++i) out << " '" << frameFile(base, part, i, ending) << "'";
        out << "\n";
    };
    list("diffuse", "", ".png");
    list("normals", "_nrm", ".png");
    list("depth", "_dep", ".png");
    list("shadow", "_shd", ".png");
    list("diffuseRLE", "", ".rle");
    list("depthRLE", "_dep", ".rle");
    list("alphaRLE", "", "_alpha.rle");
    list("alphaDepthRLE", "_dep", "_alpha.rle");
    list("shadowRLE", "_shd", ".rle");
    // Both occlusion entries are written for each frame; parseGraphics requires the first and
    // tolerates a missing second.
    for (int32_t i = 0; i < numberOfFrames; ++i) {
        out << "\toccData_" << i << " = '" << frameFile(base, "", i, ".occ") << "'\n";
        out << "\toccData_alpha_" << i << " = '" << frameFile(base, "", i, "_alpha.occ") << "'\n";
    }
    out << "}\n";
}

void Model::saveOcclusionData() const {
    // The names match those save writes, under the model folder.
    const std::string base = path + getBaseName();
    for (int32_t i = 0; i < numberOfFrames; ++i) {
        if (auto occ = getOcclusionData(i)) occ->save(frameFile(base, "", i, ".occ"));
        if (auto alpha = getAlphaOcclusionData(i)) alpha->save(frameFile(base, "", i, "_alpha.occ"));
    }
}

std::shared_ptr<threedee::Mesh> Model::getMesh() {
    // meshRead is set before reading, so a failed read is not retried and the null result stays.
    if (meshName.empty() || meshRead) return mesh;
    meshRead = true;
    threedee::MeshReader::AnimationNames names;
    for (size_t kind = 0; kind < names.size() && kind < meshAnimNames.size(); ++kind) {
        if (!meshAnimNames[kind].empty()) names[kind] = meshAnimNames[kind];
    }
    mesh = threedee::MeshReader::read(path, meshName, names);
    return mesh;
}

bool Model::hasAnimation(int32_t kind) {
    // Loads the mesh if needed; true only when a mesh, its skeleton and that animation kind all
    // exist.
    std::shared_ptr<threedee::Mesh> m = getMesh();
    return m != nullptr && m->getSkeleton() != nullptr && m->getSkeleton()->getAnimation(kind) != nullptr;
}

}  // namespace zun::kestavel
