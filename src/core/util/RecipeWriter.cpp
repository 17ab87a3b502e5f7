/*
 * Collects the text of a recipe file line by line in memory and writes it out in one step. Each
 * helper formats one line and passes it through appendLine, and save converts the whole text to
 * Latin-1 and replaces the file.
 */
#include "core/util/RecipeWriter.h"

#include <fstream>

#include "tools/Exception.h"
#include "tools/Logger.h"
#include "tools/Utf8.h"

namespace quilmar::core::util {

void RecipeWriter::comment(std::string_view line) { appendLine(std::string("# ").append(line)); }

void RecipeWriter::begin(std::string_view name) {
    appendLine(name);
    appendLine("{");
}

void RecipeWriter::entry(std::string_view name, std::string_view value) {
    appendLine(std::string("\t").append(name).append(" = ").append(value));
}

void RecipeWriter::end() { appendLine("}"); }

void RecipeWriter::appendLine(std::string_view line) {
    for (char c : line) text += (c == '\n' || c == '\r') ? ' ' : c;
    text += '\n';
}

void RecipeWriter::save(const std::string& file) const {
    try {
        // Binary mode keeps the "\n" line ends as they are, and trunc drops the old content.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (!out) throw zun::tools::IOException(file + " (cannot be opened for writing)");
        std::string bytes = zun::tools::Utf8::toLatin1(text);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing before the check flushes the stream, so a failed final write is still seen.
        out.close();
        if (!out) throw zun::tools::IOException(file + " (write error)");
    } catch (const std::exception& e) {
        zun::tools::Logger::println(e);
    }
}

}  // namespace quilmar::core::util
