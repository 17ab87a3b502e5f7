#pragma once

#include <string>
#include <string_view>

namespace quilmar::core::util {

// Builds the text of a recipe file for the tool writers: comment lines and
// blocks of "\tname = value" lines, written one byte per character.
class RecipeWriter {
public:
    // "# " + text.
    void comment(std::string_view text);
    // The block's name line and its "{" line.
    void begin(std::string_view name);
    // "\t" + name + " = " + value.
    void entry(std::string_view name, std::string_view value);
    // The "}" line.
    void end();

    // Replaces the file's content with the text; a failure is logged with its trace.
    void save(const std::string& file) const;

    const std::string& getText() const { return text; }

private:
    // Line ends inside a value would break the block, so they become blanks.
    void appendLine(std::string_view line);

    std::string text;
};

}  // namespace quilmar::core::util
