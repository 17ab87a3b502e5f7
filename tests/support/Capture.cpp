#include "support/Capture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "tools/Logger.h"

namespace testsupport {

LogCapture::LogCapture() {
    zun::tools::PrintStream::setStandardOutput(&out);
    zun::tools::PrintStream::setStandardError(&err);
    zun::tools::Logger::resetForTests();
}

LogCapture::~LogCapture() {
    zun::tools::PrintStream::setStandardOutput(nullptr);
    zun::tools::PrintStream::setStandardError(nullptr);
    zun::tools::Logger::resetForTests();
}

std::string LogCapture::lines() const {
    static const std::regex colour("\x1b\\[[0-9;]*m");
    static const std::regex header(R"(\[main / [A-Z][a-z]{2} [A-Z][a-z]{2} \d{2} \d{2}:\d{2}:\d{2} \S* \d{4}\] )");
    return std::regex_replace(std::regex_replace(out.text, colour, ""), header, "");
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quilmar-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    dir = made ? made : pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

std::string TempDir::write(const std::string& name, std::string_view bytes) const {
    std::filesystem::path file = std::filesystem::path(dir) / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.string();
}

}  // namespace testsupport
