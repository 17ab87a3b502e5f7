#include "tools/io/TextReader.h"

#include <filesystem>

#include "tools/Exception.h"
#include "tools/Utf8.h"

namespace zun::tools::io {

TextReader::TextReader(std::istream& in) : in(&in) {}

TextReader::TextReader(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw IOException(path + " (Is a directory)");
    file = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*file) throw IOException(path + " (No such file or directory)");
    in = file.get();
}

bool TextReader::readLine(std::string& line) {
    raw.clear();
    std::streambuf* buffer = in->rdbuf();
    bool any = false;
    for (;;) {
        int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) break;
        any = true;
        if (c == '\n') break;
        if (c == '\r') {
            if (buffer->sgetc() == '\n') buffer->sbumpc();
            break;
        }
        raw.push_back(static_cast<char>(c));
    }
    if (in->bad()) throw IOException("read error");
    if (!any) return false;
    line = Utf8::fromLatin1(raw);
    return true;
}

}  // namespace zun::tools::io
