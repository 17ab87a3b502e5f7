/*
 * Helpers for paths, quoted values, numbers packed from text, and files, all static on IOTools.
 * The path helpers only slice strings at the last separator or dot and never touch the disk. File
 * reads and copies go through openForReading, which throws IOException; the public file methods
 * catch that, log it through Logger and return nothing, null or false. String helpers such as
 * removeQuotes, next and getFileNameWithoutExt throw instead. Image and cursor work is handed to
 * the hooks DesktopImages::installed() supplies, and each hook is checked for presence before it
 * is called.
 */
#include "tools/IOTools.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>

#include <sys/stat.h>

#include "tools/DesktopDialogs.h"
#include "tools/Exception.h"
#include "tools/Logger.h"
#include "tools/Utf8.h"
#include "tools/io/TextReader.h"

namespace zun::tools {

namespace {

// The most loadBytes reserves ahead from the stream's own size estimate.
constexpr std::streamsize MAX_RESERVE = std::streamsize{1} << 26;

// For "a 'xy' b" the quotes are at 2 and 5, giving "xy". With no quote, or only one, `second` is
// npos and the call throws.
std::string betweenQuotes(std::string_view text, char quote) {
    size_t first = text.find(quote);
    size_t second = first == std::string_view::npos ? first : text.find(quote, first + 1);
    if (second == std::string_view::npos) {
        throw IllegalArgumentException("no value in " + std::string(1, quote) + " quotes: " + std::string(text));
    }
    return std::string(text.substr(first + 1, second - first - 1));
}

// "path (reason)" for a file that cannot be opened, the reason from errno.
std::string openFailure(const std::filesystem::path& path) {
    // errno is copied before any string is built, so later calls cannot change the reason. Callers
    // set errno to 0 before opening, so a zero here means the stream gave no system reason.
    int error = errno;
    return path.string() + " (" + (error ? std::strerror(error) : "cannot be opened") + ")";
}

// A dot only in a folder name, as in "d.v/f", gives nothing. "a/b.png" gives "png", and a trailing
// dot gives an empty extension.
std::optional<std::string> extensionOf(std::string_view fileName) {
    size_t slash = fileName.rfind(IOTools::SEPARATOR);
    size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::nullopt;
    return std::string(fileName.substr(dot + 1));
}

}  // namespace

std::ifstream IOTools::openForReading(const std::filesystem::path& path) {
    std::error_code ec;
    // The error_code overload returns false for a missing path instead of throwing, so a missing
    // file goes on to the open and reports its own reason.
    if (std::filesystem::is_directory(path, ec)) throw IOException(path.string() + " (Is a directory)");
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw IOException(openFailure(path));
    return in;
}

std::string IOTools::replaceFileSeparators(std::string_view path) {
    std::string out(path);
    std::replace_if(out.begin(), out.end(), [](char c) { return c == '/' || c == '\\'; }, SEPARATOR);
    return out;
}

std::string IOTools::removeQuotes(std::string_view text) { return betweenQuotes(text, '\''); }

std::string IOTools::removeDoubleQuotes(std::string_view text) { return betweenQuotes(text, '"'); }

// The prefix may occur anywhere in the text: removePath("data/", "x/data/a.png") gives "a.png".
std::string IOTools::removePath(std::string_view prefix, std::string_view text) {
    size_t at = text.find(prefix);
    if (at == std::string_view::npos) return std::string(text);
    return std::string(text.substr(at + prefix.size()));
}

// Lines before the match are consumed and lost. Line "  key = 1" with token "key" gives "key = 1".
std::string IOTools::next(io::TextReader& reader, std::string_view token) {
    std::string line;
    while (reader.readLine(line)) {
        size_t at = line.find(token);
        if (at != std::string::npos) return line.substr(at);
    }
    throw IOException("end of input before \"" + std::string(token) + "\"");
}

// Only the last dot counts, wherever it is: "d.v/file" gives "d".
std::string IOTools::getFilePathWithoutExt(std::string_view path) {
    size_t dot = path.rfind('.');
    return std::string(dot == std::string_view::npos ? path : path.substr(0, dot));
}

// For "a/b.txt", slash is 1, begin is 2 and dot is 3, giving "b". A dot that can only sit in a
// folder, as in "a.d/b", throws.
std::string IOTools::getFileNameWithoutExt(std::string_view path) {
    size_t slash = path.rfind(SEPARATOR);
    size_t begin = slash == std::string_view::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return std::string(path.substr(begin));
    if (dot < begin) throw IndexOutOfBoundsException("last '.' before the last separator: " + std::string(path));
    return std::string(path.substr(begin, dot - begin));
}

std::string IOTools::getParentPath(std::string_view path) {
    size_t slash = path.rfind(SEPARATOR);
    return std::string(slash == std::string_view::npos ? path : path.substr(0, slash));
}

// Unlike the other path helpers, both slash kinds count here, whatever SEPARATOR is.
std::string IOTools::getFileNameWithoutPath(std::string_view path) {
    size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

int64_t IOTools::modificationTime(const std::string& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return 0;
    // Seconds and nanoseconds are merged into milliseconds: 1 s and 500000000 ns give 1500.
    return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
}

std::string IOTools::getDigits(int32_t value, int32_t limit) {
    return getDigits(static_cast<int64_t>(value), static_cast<int64_t>(limit));
}

// For getDigits(5, 1000), d runs 1, 10, 100: 5 is below 10 and 100, so two zeros and "005". Zero
// starts at d = 10, so getDigits(0, 100) is "00", as for any one-digit value.
std::string IOTools::getDigits(int64_t value, int64_t limit) {
    size_t zeros = 0;
    for (int64_t d = value <= 0 ? 10 : 1; d < limit; d *= 10) {
        if (value < d) ++zeros;
        // The next power of ten would exceed every limit (and int64_t).
        if (d > std::numeric_limits<int64_t>::max() / 10) break;
    }
    return std::string(zeros, '0') + std::to_string(value);
}

int32_t IOTools::toInt(std::string_view text) {
    // Utf8::length counts characters, not bytes, so four multi-byte characters still pass.
    if (Utf8::length(text) > 4) {
        Logger::println("IOTools.toInt(): string too long: " + std::string(text), Logger::INFO);
        return -1;
    }
    uint32_t packed = 0;
    // decode advances pos past the character. Each step shifts the earlier characters up a byte:
    // "AB" gives 0x4142, and texts under four characters leave the high bytes zero.
    for (size_t pos = 0; pos < text.size();) packed = (packed << 8) | (Utf8::decode(text, pos) & 0xFF);
    return static_cast<int32_t>(packed);
}

int32_t IOTools::readColor(std::istream& in) {
    int32_t color = 0;
    for (int i = 0; i < 3; ++i) {
        // get returns each byte as 0..255, or eof. bad is tested first so a read error is not
        // reported as "EOF".
        int c = in.get();
        if (in.bad()) throw IOException("read error");
        if (c == std::char_traits<char>::eof()) throw IOException("EOF");
        // Bytes 0x12, 0x34, 0x56 give 0x123456.
        color = (color << 8) | c;
    }
    return color;
}

std::optional<std::vector<uint8_t>> IOTools::loadBytes(std::istream& in) {
    // The optional stays empty until the buffer check passes. A failure before then gives nothing,
    // and a failure after it gives the bytes read so far.
    std::optional<std::vector<uint8_t>> bytes;
    try {
        std::streambuf* buffer = in.rdbuf();
        if (!buffer || in.fail()) throw IOException("stream not readable");
        bytes.emplace();
        // Sized by what the stream says it has, as a hint: the whole stream is read regardless.
        std::streamsize available = buffer->in_avail();
        // in_avail may be 0 or -1 when the stream cannot tell, and then no reserve is made. The
        // cap is 64 MiB.
        if (available > 0) bytes->reserve(static_cast<size_t>(std::min(available, MAX_RESERVE)));
        // Only whole bytes taken from the buffer count, so a failing read loses nothing already read.
        for (;;) {
            std::streamsize ready = buffer->in_avail();
            if (ready > 0) {
                size_t old = bytes->size();
                bytes->resize(old + static_cast<size_t>(ready));
                std::streamsize got = buffer->sgetn(reinterpret_cast<char*>(bytes->data() + old), ready);
                // sgetn may give fewer bytes than asked, so the vector shrinks back to what
                // arrived.
                bytes->resize(old + static_cast<size_t>(std::max<std::streamsize>(got, 0)));
                if (got > 0) continue;
            }
            // With nothing buffered, sbumpc makes the buffer refill or reports the end. The
            // following in_avail then sees the refilled bytes.
            int c = buffer->sbumpc();
            if (c == std::char_traits<char>::eof()) break;
            bytes->push_back(static_cast<uint8_t>(c));
        }
        // Every byte was taken through the buffer, so only eofbit is set on the stream to show it
        // is used up.
        in.setstate(std::ios::eofbit);
    } catch (const std::exception& e) {
        Logger::println(e);
    }
    return bytes;
}

std::optional<std::vector<uint8_t>> IOTools::loadBytes(const std::filesystem::path& path) {
    try {
        std::ifstream in = openForReading(path);
        return loadBytes(in);
    } catch (const std::exception& e) {
        Logger::println(e);
        return std::nullopt;
    }
}

void IOTools::copyFile(const std::filesystem::path& source, const std::filesystem::path& target) {
    try {
        std::error_code ec;
        // Opening the target first would empty the source.
        if (std::filesystem::equivalent(source, target, ec)) return;
        std::ifstream in = openForReading(source);
        errno = 0;
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (!out) throw IOException(openFailure(target));
        char chunk[1 << 16];
        // The last short read fails, but its gcount is still above zero, so its bytes are written
        // before the loop ends.
        while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
            out.write(chunk, in.gcount());
            if (!out) throw IOException(target.string() + " (write error)");
        }
        if (in.bad()) throw IOException(source.string() + " (read error)");
        // close flushes the remaining bytes, so a write error can first appear here.
        out.close();
        if (!out) throw IOException(target.string() + " (write error)");
    } catch (const std::exception& e) {
        Logger::println(e);
    }
}

void IOTools::copyFiles(const std::vector<std::filesystem::path>& files, const std::filesystem::path& folder) {
    for (const auto& file : files) {
        std::error_code ec;
        if (std::filesystem::is_directory(file, ec)) continue;
        // A failed copy is logged inside copyFile and the loop goes on with the next file.
        copyFile(file, folder / file.filename());
    }
}

std::optional<std::string> IOTools::checkFile(const std::string& folder, const std::string& name,
                                              const std::string& ext, DesktopWindow& owner) {
    std::string current = name;
    for (;;) {
        std::error_code ec;
        // The parts are joined as plain text, so folder must already end in a separator.
        if (!std::filesystem::exists(folder + current + ext, ec)) return current;
        int answer = DesktopDialogs::showMessageBox(owner, "'" + current + "' already exists",
                                                    "Do you want to overwrite it?", DesktopDialogs::RENAME);
        if (answer == DesktopDialogs::MSG_OK) return current;
        if (answer != DesktopDialogs::MSG_RENAME) return std::nullopt;
        std::string text;
        if (DesktopDialogs::showTextBox(owner, "Enter new name", "name", current, text) != DesktopDialogs::OK) {
            return std::nullopt;
        }
        // A renamed file goes round the loop again, so the new name is checked for existence too.
        current = text;
    }
}

std::shared_ptr<DesktopImages::Cursor> IOTools::loadCursor(const std::string& path, int32_t hotX, int32_t hotY,
                                                           const std::string& name) {
    // An empty hook means no toolkit was installed. It is checked before calling, since calling an
    // empty std::function throws.
    auto load = DesktopImages::installed().loadCursor;
    if (!load) {
        Logger::println("IOTools.loadCursor failed: no desktop toolkit for " + path, Logger::ERROR);
        return nullptr;
    }
    try {
        return load(path, hotX, hotY, name);
    } catch (const std::exception& e) {
        Logger::println(e);
        return nullptr;
    }
}

std::shared_ptr<DesktopImages::Image> IOTools::loadImage(const std::string& path) {
    auto load = DesktopImages::installed().loadImage;
    if (!load) {
        Logger::println("IOTools.loadImage failed: no desktop toolkit for " + path, Logger::ERROR);
        return nullptr;
    }
    try {
        return load(path);
    } catch (const std::exception& e) {
        Logger::println(e);
        return nullptr;
    }
}

bool IOTools::saveImage(const DesktopImages::Image& image, const std::string& fileName) {
    std::optional<std::string> format = extensionOf(fileName);
    if (!format) {
        Logger::println("IOTools.saveImage failed: no extension in filename.", Logger::ERROR);
        return false;
    }
    auto save = DesktopImages::installed().saveImage;
    if (!save) {
        Logger::println("IOTools.saveImage failed: no desktop toolkit for " + fileName, Logger::ERROR);
        return false;
    }
    try {
        // A false return from the hook means it has no writer for this extension, so the log names
        // the format.
        if (save(image, *format, fileName)) return true;
        Logger::println("IOTools.saveImage failed: no writer for " + *format + ".", Logger::ERROR);
    } catch (const std::exception& e) {
        Logger::println(e);
    }
    return false;
}

}  // namespace zun::tools
