#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/DesktopWindow.h"

namespace zun::tools {

// The process-wide configuration store: the pairs of one INI file under keys
// "section.name" (or the bare name before the first section), kept sorted.
// Every getter takes a default, so a missing file or key never stops the program.
class INIParser {
public:
    INIParser() = delete;

    // Reads an INI file, replacing the store's content; a file that cannot be
    // opened is logged and leaves the store as it was.
    static void loadFile(const std::string& path);

    // The value text, or nothing when the key is absent or no file is loaded.
    static std::optional<std::string> getValue(std::string_view key);
    static std::string getString(std::string_view key, std::string_view defaultValue);
    static int32_t getInt(std::string_view key, int32_t defaultValue);
    // A decimal float with an optional leading minus; NaN and the infinities do not parse.
    static float getFloat(std::string_view key, float defaultValue);
    // True for "true" in any letter case, false for any other text.
    static bool getBoolean(std::string_view key, bool defaultValue);
    // Hexadecimal digits without prefix, in the 32-bit signed range.
    static int32_t getColor(std::string_view key, int32_t defaultValue);

    static void setValue(std::string_view key, std::string_view value);
    static void saveFile();
    static void saveFile(const std::string& path);

    // The text before the first "." of the key, or nothing without one.
    static std::optional<std::string> getRoot(std::string_view key);
    // The text after the first "." (the whole key without one).
    static std::string getName(std::string_view key);

    // Desktop window bounds and visibility, for the desktop tool dialogs.
    static void setValue(std::string_view key, const DesktopWindow& window);
    static void setVisible(std::string_view key, DesktopWindow& window);
    static void setBounds(std::string_view key, DesktopWindow& window, int screenWidth, int screenHeight, int x, int y,
                          int w, int h);

    static const std::string& getFileName();
    // Back to the absent store (for tests).
    static void resetForTests();
};

}  // namespace zun::tools
