#include "support/Capture.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "tools/Logger.h"
#include "tools/Terminal.h"

namespace testsupport {

LogCapture::LogCapture() {
    zun::tools::PrintStream::setStandardOutput(&out);
    zun::tools::PrintStream::setStandardError(&err);
    // The captured output stands for a terminal: the log's colours are part of what tests read.
    zun::tools::Terminal::setForTests(true);
    zun::tools::Logger::resetForTests();
}

LogCapture::~LogCapture() {
    zun::tools::PrintStream::setStandardOutput(nullptr);
    zun::tools::PrintStream::setStandardError(nullptr);
    zun::tools::Terminal::setForTests(std::nullopt);
    zun::tools::Logger::resetForTests();
}

std::string LogCapture::lines() const {
    // Drop colour sequences (ESC "[" digits and ";" "m"), then the "[thread / date] " headers.
    std::string plain;
    const std::string& text = out.text;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
            size_t end = text.find('m', i);
            if (end != std::string::npos) {
                i = end;
                continue;
            }
        }
        plain.push_back(text[i]);
    }
    // A header at a line's start: "[" thread " / " date "] ".
    std::string result;
    for (size_t pos = 0, end; pos < plain.size(); pos = end) {
        end = plain.find('\n', pos);
        end = end == std::string::npos ? plain.size() : end + 1;
        const std::string_view line(plain.data() + pos, end - pos);
        const size_t slash = line.starts_with('[') ? line.find(" / ") : std::string_view::npos;
        const size_t close = slash == std::string_view::npos ? slash : line.find("] ", slash);
        result.append(close == std::string_view::npos ? line : line.substr(close + 2));
    }
    return result;
}

namespace {

// Scratch folders still present, each with the process that made it. A process
// that ends inside a test (the child of a death test) skips the destructors of
// its folders; this list, destroyed at exit, removes them. A forked child does
// not remove what its parent made.
class LiveFolders {
public:
    ~LiveFolders() {
        for (const auto& [path, owner] : folders)
            if (owner == getpid()) remove(path);
    }
    void add(const std::string& path) { folders[path] = getpid(); }
    void drop(const std::string& path) {
        auto it = folders.find(path);
        if (it != folders.end() && it->second == getpid()) {
            folders.erase(it);
            remove(path);
        }
    }

private:
    static void remove(const std::string& path) {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::map<std::string, pid_t> folders;
};

LiveFolders& liveFolders() {
    static LiveFolders folders;
    return folders;
}

}  // namespace

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quilmar-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    dir = made ? made : pattern;
    if (made) liveFolders().add(dir);
}

TempDir::~TempDir() { liveFolders().drop(dir); }

std::string TempDir::write(const std::string& name, std::string_view bytes) const {
    std::filesystem::path file = std::filesystem::path(dir) / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.string();
}

}  // namespace testsupport
