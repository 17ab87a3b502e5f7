/*
 * Reads lines through a 64 KiB buffer filled straight from the stream buffer, with begin and end
 * marking its unread part. readLine scans for '\n' or '\r' and appends the pieces to raw across
 * refills. A finished line is handed over unchanged when all its bytes are ASCII, and otherwise
 * converted from Latin-1 to UTF-8.
 */
#include "tools/io/TextReader.h"

#include "tools/Exception.h"
#include "tools/IOTools.h"
#include "tools/Utf8.h"

namespace zun::tools::io {

TextReader::TextReader(std::istream& in) : in(&in) {}

// file is declared before in and so is initialised first, which lets in take its pointer.
TextReader::TextReader(const std::string& path)
    : file(std::make_unique<std::ifstream>(IOTools::openForReading(path))), in(file.get()) {}

namespace {
constexpr size_t BUFFER_SIZE = 1 << 16;
}

bool TextReader::fill() {
    // The buffer is allocated on the first fill, so a reader that never reads holds no buffer.
    if (!buffer) buffer = std::make_unique<char[]>(BUFFER_SIZE);
    std::streamsize got = in->rdbuf()->sgetn(buffer.get(), BUFFER_SIZE);
    if (in->bad()) throw IOException("read error");
    begin = 0;
    end = got > 0 ? static_cast<size_t>(got) : 0;
    return end > 0;
}

bool TextReader::readLine(std::string& line) {
    raw.clear();
    bool any = false;
    for (;;) {
        // any stays false only when the input ends before a single byte, so a last line without a
        // line end is still returned, and an empty line is told apart from the end.
        if (begin == end && !fill()) break;
        any = true;
        const char* start = buffer.get() + begin;
        size_t count = end - begin;
        size_t n = 0;
        while (n < count && start[n] != '\n' && start[n] != '\r') ++n;
        raw.append(start, n);
        begin += n;
        if (n == count) continue;  // the line goes on in the next buffer
        char ending = buffer[begin++];
        if (ending == '\r') {
            // "\r\n" is one line end, even across a buffer boundary.
            if (begin == end) fill();
            if (begin < end && buffer[begin] == '\n') ++begin;
        }
        break;
    }
    if (!any) return false;
    bool ascii = true;
    for (char c : raw) ascii &= static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
        // swap hands over raw's storage without a copy; raw is cleared at the next call.
        line.swap(raw);
    } else {
        line = Utf8::fromLatin1(raw);
    }
    return true;
}

}  // namespace zun::tools::io
