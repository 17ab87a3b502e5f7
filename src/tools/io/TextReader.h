#pragma once

#include <fstream>
#include <istream>
#include <memory>
#include <string>

namespace zun::tools::io {

// Reads text lines one byte per character (ISO-8859-1), converted to UTF-8.
// Lines end at "\n", "\r" or "\r\n"; the line end is not part of the line.
class TextReader {
public:
    // Reads from a stream that the caller keeps alive.
    explicit TextReader(std::istream& in);
    // Opens a file; throws IOException naming the system's reason when it cannot be opened.
    explicit TextReader(const std::string& path);

    // The next line, false at the end; throws IOException on a read error.
    bool readLine(std::string& line);

private:
    // Refills the buffer; false at the end of the input.
    bool fill();

    std::unique_ptr<std::ifstream> file;
    std::istream* in;
    std::string raw;
    std::unique_ptr<char[]> buffer;
    size_t begin = 0;
    size_t end = 0;
};

}  // namespace zun::tools::io
