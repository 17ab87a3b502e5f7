#include "tools/PrintStream.h"

namespace zun::tools {

namespace {

FilePrintStream& realStdout() {
    static FilePrintStream stream(stdout, false, true);
    return stream;
}

FilePrintStream& realStderr() {
    static FilePrintStream stream(stderr, false, true);
    return stream;
}

PrintStream*& currentStdout() {
    static PrintStream* stream = nullptr;
    return stream;
}

PrintStream*& currentStderr() {
    static PrintStream* stream = nullptr;
    return stream;
}

}  // namespace

void PrintStream::println(std::string_view text) {
    std::string line;
    line.reserve(text.size() + 1);
    line.append(text);
    line.push_back('\n');
    write(line);
}

PrintStream& PrintStream::standardOutput() {
    PrintStream* stream = currentStdout();
    return stream ? *stream : realStdout();
}

PrintStream& PrintStream::standardError() {
    PrintStream* stream = currentStderr();
    return stream ? *stream : realStderr();
}

void PrintStream::setStandardOutput(PrintStream* stream) { currentStdout() = stream; }

void PrintStream::setStandardError(PrintStream* stream) { currentStderr() = stream; }

FilePrintStream::FilePrintStream(std::FILE* file, bool owned, bool autoFlush)
    : file(file), owned(owned), autoFlush(autoFlush) {}

FilePrintStream::~FilePrintStream() {
    if (owned && file) std::fclose(file);
}

void FilePrintStream::flush() {
    if (file) std::fflush(file);
}

void FilePrintStream::write(std::string_view bytes) {
    if (!file || bytes.empty()) return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    if (autoFlush && bytes.find('\n') != std::string_view::npos) std::fflush(file);
}

}  // namespace zun::tools
