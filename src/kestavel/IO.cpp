/*
 * Loads the game's data from disk, logging failures instead of throwing them. loadWorld turns each
 * "index: file" line of the world list into a Map::readMap call. setArchive opens one zip archive
 * at a time and indexes its entry names. parseTypeFiles walks a directory tree in sorted order and
 * hands each accepted file to readTypeFile. readImage wraps a loaded SDL surface in a Bitmap. The
 * open archive and its index live in one function-local static, which setArchive, getArchiveIndex
 * and resetForTests share.
 */
#include "kestavel/IO.h"

#include <zip.h>

#include <algorithm>
#include <exception>
#include <system_error>
#include <vector>

#include "image/Bitmap.h"
#include "kestavel/Map.h"
#include "kestavel/Model.h"
#include "tools/Exception.h"
#include "tools/IOTools.h"
#include "tools/NumberParser.h"
#include "tools/StringTools.h"
#include "tools/io/TextReader.h"
#include "sdl/SDLWrapper.h"
#include "tools/Logger.h"

namespace zun::kestavel {

using quilmar::sdl::SDLWrapper;
using quilmar::core::util::TypeEntry;
using zun::image::Bitmap;
using zun::tools::Logger;
using zun::tools::parser::BlockEntry;

namespace {

struct ArchiveState {
    zip_t* archive = nullptr;
    // Entry name to libzip entry number; empty while no archive is open.
    std::map<std::string, int64_t> index;
};

ArchiveState& archiveState() {
    static ArchiveState state;
    return state;
}

std::string trimmed(std::string_view text) { return std::string(zun::tools::StringTools::trim(text)); }

// Lengths must match, then each byte is compared after std::tolower, so only single-byte letters
// fold.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

void IO::loadWorld() {
    try {
        zun::tools::io::TextReader reader(QUILMAR_WORLD_PATH());
        std::string line;
        while (reader.readLine(line)) {
            std::string text = trimmed(line);
            size_t colon = text.find(':');
            // Lines without a colon, blank ones included, are skipped.
            if (colon == std::string::npos) continue;
            // The catch sits outside the loop, so a bad number or a failing Map::readMap ends the
            // whole load and later lines are not read.
            int16_t index = zun::tools::NumberParser::parseShort(trimmed(std::string_view(text).substr(0, colon)));
            std::string file = trimmed(std::string_view(text).substr(colon + 1));
            Map::readMap(index, MAPS_PATH() + file);
        }
    } catch (const std::exception& e) {
        Logger::println(e);
    }
}

void IO::setArchive(const std::string& name) {
    std::error_code error;
    // A missing file returns before anything changes, so the previously opened archive and its
    // index stay in use.
    if (!std::filesystem::exists(name, error)) return;
    try {
        ArchiveState& state = archiveState();
        // The old archive is released before the new one is opened; if the open then fails, no
        // archive is left and the index stays empty.
        if (state.archive != nullptr) {
            zip_discard(state.archive);
            state.archive = nullptr;
            state.index.clear();
        }
        int code = 0;
        zip_t* archive = zip_open(name.c_str(), ZIP_RDONLY, &code);
        if (archive == nullptr) {
            zip_error_t reason;
            zip_error_init_with_code(&reason, code);
            std::string text = zip_error_strerror(&reason);
            zip_error_fini(&reason);
            throw zun::tools::IOException("cannot open archive '" + name + "': " + text);
        }
        state.archive = archive;
        // A negative count from libzip runs the loop zero times; entries whose name is null are
        // not indexed.
        const zip_int64_t entries = zip_get_num_entries(archive, 0);
        for (zip_int64_t i = 0; i < entries; ++i) {
            const char* entryName = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
            // With duplicate names the later entry number overwrites the earlier one.
            if (entryName != nullptr) state.index[entryName] = i;
        }
    } catch (const std::exception& e) {
        Logger::println(e);
    }
}

const std::map<std::string, int64_t>& IO::getArchiveIndex() { return archiveState().index; }

void IO::resetForTests() {
    ArchiveState& state = archiveState();
    if (state.archive != nullptr) zip_discard(state.archive);
    state.archive = nullptr;
    state.index.clear();
}

std::shared_ptr<IO::TypeList> IO::parseTypeFiles(const std::filesystem::path& currentDir,
                                                 const zun::tools::Filter& filter) {
    auto list = std::make_shared<TypeList>();
    parseTypeFiles(currentDir, filter, *list);
    return list;
}

void IO::parseTypeFiles(const std::filesystem::path& currentDir, const zun::tools::Filter& filter, TypeList& typeList) {
    std::error_code error;
    std::vector<std::filesystem::path> listed;
    // A listing error stops the walk of this directory silently, keeping whatever was listed so
    // far.
    for (std::filesystem::directory_iterator it(currentDir, error), end; !error && it != end; it.increment(error))
        if (filter.accept(it->path())) listed.push_back(it->path());
    // A listing in name order, so that a later type replaces an earlier one the same way on every machine.
    std::sort(listed.begin(), listed.end());
    for (const auto& path : listed) {
        // If the check itself fails it yields false, so the path is then read as a type file.
        if (std::filesystem::is_directory(path, error)) {
            // A symbolic link back up the tree would never end.
            if (!std::filesystem::is_symlink(path, error)) parseTypeFiles(path, filter, typeList);
        } else {
            readTypeFile(std::filesystem::absolute(path, error), typeList);
        }
    }
}

std::shared_ptr<TypeEntry> IO::readTypeFile(const std::filesystem::path& filename) {
    const std::string path = filename.string();
    std::vector<BlockEntry> entries;
    // The first entry always carries the file's path under the key "file".
    entries.emplace_back("file", std::any(filename));
    try {
        std::unique_ptr<zun::tools::io::TextReader> reader;
        try {
            reader = std::make_unique<zun::tools::io::TextReader>(path);
        } catch (const std::exception& e) {
            Logger::println("could not find '" + path + "'", Logger::ERROR);
            Logger::println(e);
            return nullptr;
        }
        std::string line;
        while (reader->readLine(line)) {
            std::string text = trimmed(line);
            // Blank lines and lines starting with '#' are comments.
            if (text.empty() || text[0] == '#') continue;
            size_t equals = text.find('=');
            if (equals == std::string::npos) {
                // A single malformed line rejects the whole file, not just that line.
                Logger::println("'" + path + "': line \"" + text + "\" has no \"=\"; the file is not read", Logger::ERROR);
                return nullptr;
            }
            std::string key = trimmed(std::string_view(text).substr(0, equals));
            std::string value = trimmed(std::string_view(text).substr(equals + 1));
            // The key is matched case-insensitively but stored as written; every non-sprite value
            // is kept as a string.
            if (!equalsIgnoreCase(key, "sprite")) {
                entries.emplace_back(key, std::any(value));
                continue;
            }
            // An empty sprite value adds no entry.
            if (value.empty()) continue;
            std::error_code error;
            std::string modelFile = MODELS_PATH() + zun::tools::IOTools::replaceFileSeparators(value);
            if (!std::filesystem::exists(modelFile, error)) {
                Logger::println("Parsing '" + path + "' failed:\n Could not load Model: '" + modelFile +
                                    "'\n Please check in the missing model.",
                                Logger::ERROR);
                // A missing model is logged and replaced by the dummy model, so the entry still
                // gets a model.
                modelFile = DUMMY_MODEL_PATH();
            }
            auto size = std::filesystem::file_size(modelFile, error);
            // The size check applies to the dummy too; an unreadable or zero-byte file adds no
            // sprite entry.
            if (error || size == 0) {
                Logger::println("Parsing '" + path + "' failed:\n model size == 0 bytes: '" + modelFile, Logger::ERROR);
                continue;
            }
            std::shared_ptr<Model> model = Model::loadModel(modelFile);
            // A model that fails to load is dropped without a message of its own.
            if (!model) continue;
            entries.emplace_back(key, std::any(model));
        }
    } catch (const std::exception& e) {
        Logger::println("unable to read line from '" + path + "'", Logger::ERROR);
        Logger::println(e);
        return nullptr;
    }
    try {
        // Any exception from the TypeEntry constructor is reported as a missing 16-bit "type"
        // entry and the file yields nothing.
        return std::make_shared<TypeEntry>(std::move(entries));
    } catch (const std::exception& e) {
        Logger::println("'" + path + "' has no 16-bit \"type\"; the file is not read", Logger::ERROR);
        Logger::println(e);
        return nullptr;
    }
}

void IO::readTypeFile(const std::filesystem::path& filename, TypeList& typeList) {
    auto entry = readTypeFile(filename);
    if (entry) typeList.add(entry);
}

// The two-argument form always converts to the display format.
std::shared_ptr<Bitmap> IO::readImage(const std::string& name, bool useVRAM) { return readImage(name, useVRAM, true); }

std::shared_ptr<Bitmap> IO::readImage(const std::string& name, bool useVRAM, bool convertToDisplayFormat) {
    SDL_Surface* surface = SDLWrapper::NULL_PTR;
    try {
        surface = SDLWrapper::loadImage(name, useVRAM, convertToDisplayFormat);
        if (surface == SDLWrapper::NULL_PTR) return nullptr;
        auto bitmap = std::make_shared<Bitmap>(name, surface);
        surface = SDLWrapper::NULL_PTR;  // now held by the bitmap
        return bitmap;
    } catch (const std::exception& e) {
        // Only a surface not yet handed to a Bitmap is non-null here, so a throwing Bitmap
        // constructor does not leave it unreleased.
        SDLWrapper::freeImage(surface);
        zun::tools::Logger::println(e);
        return nullptr;
    }
}

}  // namespace zun::kestavel
