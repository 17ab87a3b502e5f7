/*
 * Keeps one process-wide table of settings, filled from an INI-style text file by loadFile or by
 * setValue, read through typed getters that log and fall back to a default, and written back by
 * saveFile. Keys under a "[section]" line are stored as "section.name". Names and values sit in
 * two parallel vectors kept sorted by key, so lookups are binary searches. The getters find
 * nothing until loadFile has opened a file or setValue has been called. The window helpers store
 * and restore a window's place under five keys derived from one.
 */
#include "tools/INIParser.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "tools/Exception.h"
#include "tools/Logger.h"
#include "tools/NumberParser.h"
#include "tools/ReplacingFile.h"
#include "tools/StringTools.h"
#include "tools/Utf8.h"
#include "tools/io/TextReader.h"

namespace zun::tools {

namespace {

// The one shared store: fileName is what saveFile() writes to, and present tells the getters
// whether anything was loaded or set. varValues[i] always belongs to varNames[i].
struct Store {
    std::string fileName;
    bool present = false;
    std::vector<std::string> varNames;  // sorted, unique
    std::vector<std::string> varValues;
};

Store& store() {
    static Store s;
    return s;
}

void put(Store& s, std::string_view key, std::string_view value) {
    // Inserting at the lower bound keeps the names sorted, so getValue's binary search stays
    // valid; an existing key is overwritten in place.
    auto it = std::lower_bound(s.varNames.begin(), s.varNames.end(), key);
    auto index = it - s.varNames.begin();
    if (it != s.varNames.end() && *it == key) {
        s.varValues[index] = std::string(value);
    } else {
        s.varNames.insert(it, std::string(key));
        s.varValues.insert(s.varValues.begin() + index, std::string(value));
    }
}

// Replaces the store's pairs by the given ones in file order: sorted once
// (stably), a key given more than once keeping its last value.
void replaceAll(Store& s, std::vector<std::pair<std::string, std::string>>& pairs) {
    // The sort is stable, so equal keys keep their file order, and skipping each entry whose
    // successor has the same key leaves the last one: a=1, b=2, a=3 sorts to a=1, a=3, b=2 and
    // keeps a=3 and b=2.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    s.varNames.clear();
    s.varValues.clear();
    s.varNames.reserve(pairs.size());
    s.varValues.reserve(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (i + 1 < pairs.size() && pairs[i + 1].first == pairs[i].first) continue;
        s.varNames.push_back(std::move(pairs[i].first));
        s.varValues.push_back(std::move(pairs[i].second));
    }
}

// Appends the text to the file written for path; the error names the file.
void writeText(ReplacingFile& file, const std::string& path, std::string_view text) {
    // The file is written in Latin-1, so the text is converted from UTF-8 first.
    std::string bytes = Utf8::toLatin1(text);
    if (!file.write(bytes.data(), bytes.size())) throw IOException(path + " (write error: " + file.errorText() + ")");
}

}  // namespace

void INIParser::loadFile(const std::string& path) {
    Store& s = store();
    // The path is remembered even when opening fails, so saveFile() later targets it.
    s.fileName = path;
    bool opened = false;
    std::vector<std::pair<std::string, std::string>> pairs;
    try {
        io::TextReader reader(path);
        // Reached only when the reader opened; a file that cannot be opened leaves the earlier
        // table and present flag untouched.
        opened = true;
        std::string line;
        std::string section;
        bool inSection = false;
        for (int lineNumber = 1; reader.readLine(line); ++lineNumber) {
            std::string_view text = StringTools::trim(line);
            if (text.empty() || text[0] == '#') continue;
            // A header line sets the section for the lines that follow; without a ']' it is logged
            // and the previous section stays.
            if (text[0] == '[') {
                size_t close = text.find(']');
                if (close == std::string_view::npos) {
                    Logger::println("']' expected in line " + std::to_string(lineNumber));
                } else {
                    section = std::string(text.substr(1, close - 1));
                    inSection = true;
                }
                continue;
            }
            size_t equals = text.find('=');
            // Lines with no '=' are skipped silently. The split is at the first '=', so a value
            // may hold further '=' signs.
            if (equals == std::string_view::npos) continue;
            std::string name(StringTools::trim(text.substr(0, equals)));
            std::string value(text.substr(equals + 1));
            // Quotes become blanks and the value is then trimmed: the value "abc" in quotes gives
            // abc, while a quote inside a value leaves a blank there.
            std::replace(value.begin(), value.end(), '"', ' ');
            // Under "[window]", the line "size = 3" gives the key "window.size".
            std::string key = inSection ? section + "." + name : name;
            pairs.emplace_back(std::move(key), StringTools::trim(value));
        }
    } catch (const std::exception& e) {
        // Read errors are logged, not rethrown, so loadFile never throws to its caller.
        Logger::println(e);
    }
    // A read error part-way keeps the pairs read before it.
    if (opened) {
        s.present = true;
        replaceAll(s, pairs);
    }
}

std::optional<std::string> INIParser::getValue(std::string_view key) {
    const Store& s = store();
    if (!s.present) {
        Logger::println("no file loaded, make call to loadFile() first.");
        return std::nullopt;
    }
    auto it = std::lower_bound(s.varNames.begin(), s.varNames.end(), key);
    if (it == s.varNames.end() || *it != key) {
        Logger::println("INIParser, key not found: " + std::string(key));
        return std::nullopt;
    }
    return s.varValues[it - s.varNames.begin()];
}

std::string INIParser::getString(std::string_view key, std::string_view defaultValue) {
    auto value = getValue(key);
    return value ? *value : std::string(defaultValue);
}

int32_t INIParser::getInt(std::string_view key, int32_t defaultValue) {
    auto text = getValue(key);
    if (!text) return defaultValue;
    // An unparsable number is logged as a WARNING and the default returned. A missing key was
    // already logged by getValue.
    auto value = NumberParser::tryParseInt(*text);
    if (!value) {
        Logger::println("INIParser.getInt, Could not parse: " + std::string(key), Logger::WARNING);
        return defaultValue;
    }
    return *value;
}

float INIParser::getFloat(std::string_view key, float defaultValue) {
    auto text = getValue(key);
    if (!text) return defaultValue;
    // Like the other number keys, a float takes a leading minus only.
    auto value = !text->empty() && (*text)[0] == '+' ? std::nullopt : NumberParser::tryParseFloat(*text);
    if (!value) {
        Logger::println("INIParser.getFloat, Could not parse: " + std::string(key), Logger::WARNING);
        return defaultValue;
    }
    return *value;
}

bool INIParser::getBoolean(std::string_view key, bool defaultValue) {
    auto text = getValue(key);
    if (!text) return defaultValue;
    // Any text other than "true", in any case, reads as false: "yes" gives false.
    return Utf8::equalsIgnoreCase(*text, "true");
}

int32_t INIParser::getColor(std::string_view key, int32_t defaultValue) {
    auto text = getValue(key);
    if (!text) return defaultValue;
    // Read in base 16, so "FF0000" gives 16711680.
    auto value = NumberParser::tryParseInt(*text, 16);
    if (!value) {
        Logger::println("INIParser.getColor, Could not parse: " + std::string(key), Logger::WARNING);
        return defaultValue;
    }
    return *value;
}

void INIParser::setValue(std::string_view key, std::string_view value) {
    Store& s = store();
    // Marks the store present, so values set without loading a file can be read back.
    s.present = true;
    put(s, key, value);
}

void INIParser::saveFile() { saveFile(store().fileName); }

void INIParser::saveFile(const std::string& path) {
    const Store& s = store();
    // Written beside the file and renamed onto it at the end: a failed write
    // (a full disk) keeps the earlier file whole.
    ReplacingFile file(path);
    try {
        // This failure and every later one are caught below and logged only; the caller is not
        // told that the save failed.
        if (!file.isOpen()) throw IOException(path + " (cannot be opened for writing: " + file.errorText() + ")");
        // Keys of no section come first, so that loading the file gives them back
        // as bare names; then the sections in sorted order.
        for (size_t i = 0; i < s.varNames.size(); ++i) {
            if (getRoot(s.varNames[i])) continue;
            writeText(file, path, s.varNames[i] + "\t= " + s.varValues[i] + "\n");
        }
        std::optional<std::string> previous;
        // The keys are sorted by their full text, so all keys sharing a "root." prefix lie
        // together and each section header is written once. A blank line goes before every header
        // but the first.
        for (size_t i = 0; i < s.varNames.size(); ++i) {
            auto root = getRoot(s.varNames[i]);
            if (!root) continue;
            if (!previous) {
                writeText(file, path, "[" + *root + "]\n");
            } else if (*root != *previous) {
                writeText(file, path, "\n[" + *root + "]\n");
            }
            previous = root;
            // The name keeps everything after the first dot: "a.b.c" is written as "b.c" under
            // "[a]" and loads back as "a.b.c".
            writeText(file, path, getName(s.varNames[i]) + "\t= " + s.varValues[i] + "\n");
        }
        // Commit puts the new file in the old one's place; until then the earlier file stays as it
        // was.
        if (!file.commit()) throw IOException(path + " (write failed: " + file.errorText() + ")");
    } catch (const std::exception& e) {
        Logger::println(e);
    }
}

std::optional<std::string> INIParser::getRoot(std::string_view key) {
    size_t dot = key.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    return std::string(key.substr(0, dot));
}

std::string INIParser::getName(std::string_view key) {
    size_t dot = key.find('.');
    return std::string(dot == std::string_view::npos ? key : key.substr(dot + 1));
}

void INIParser::setValue(std::string_view key, const DesktopWindow& window) {
    std::string k(key);
    setValue(k + "_x", std::to_string(window.getX()));
    setValue(k + "_y", std::to_string(window.getY()));
    setValue(k + "_w", std::to_string(window.getWidth()));
    setValue(k + "_h", std::to_string(window.getHeight()));
    setValue(k + "_visible", window.isVisible() ? "true" : "false");
}

void INIParser::setVisible(std::string_view key, DesktopWindow& window) {
    // Visible unless a stored value says otherwise.
    window.setVisible(getBoolean(std::string(key) + "_visible", true));
}

void INIParser::setBounds(std::string_view key, DesktopWindow& window, int screenWidth, int screenHeight, int x, int y,
                          int w, int h) {
    std::string k(key);
    // Stored values win over the given defaults; the defaults are used for missing or unparsable
    // keys.
    x = getInt(k + "_x", x);
    y = getInt(k + "_y", y);
    w = getInt(k + "_w", w);
    h = getInt(k + "_h", h);
    // Keep the window on the screen; computed in 64 bits so that no sum overflows.
    if (x < 0) {
        x = 0;
    } else if (int64_t(x) + w >= screenWidth) {
        x = static_cast<int>(int64_t(screenWidth) - w - 1);
    }
    if (y < 0) {
        y = 0;
    } else if (int64_t(y) + h >= screenHeight) {
        y = static_cast<int>(int64_t(screenHeight) - h - 1);
    }
    window.setBounds(x, y, w, h);
}

const std::string& INIParser::getFileName() { return store().fileName; }

// Clears the path, the present flag and all pairs, so the getters log "no file loaded" again.
void INIParser::resetForTests() { store() = Store{}; }

}  // namespace zun::tools
