/*
 * Chooses the process's standard streams and writes file-backed streams through their descriptors.
 * standardOutput() and standardError() return the stream installed by the setters, or else a
 * lazily built, non-owning FilePrintStream over stdout or stderr. FilePrintStream::tryPrint
 * flushes the C stream's buffer, writes with writeFully, and records in midLine a text cut off
 * inside a line.
 */
#include "tools/PrintStream.h"

#include <unistd.h>

#include <cerrno>

namespace zun::tools {

namespace {

FilePrintStream& realStdout() {
    static FilePrintStream stream(stdout, false);
    return stream;
}

FilePrintStream& realStderr() {
    static FilePrintStream stream(stderr, false);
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

FilePrintStream::FilePrintStream(std::FILE* file, bool owned) : file(file), owned(owned) {}

FilePrintStream::~FilePrintStream() {
    if (owned && file) std::fclose(file);
}

void FilePrintStream::flush() {
    if (file) std::fflush(file);
}

size_t writeFully(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // When EINTR comes before any byte went out, the write is retried; any other error, or a
        // write of zero bytes, stops the loop with the count so far.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

bool FilePrintStream::tryPrint(std::string_view text) {
    if (!file) return false;
    if (text.empty()) return true;
    std::fflush(file);
    const int fd = fileno(file);
    if (midLine.load(std::memory_order_relaxed)) {
        if (writeFully(fd, "\n") != 1) return false;
        midLine.store(false, std::memory_order_relaxed);
    }
    const size_t done = writeFully(fd, text);
    if (done == text.size()) return true;
    // Example: if 4 bytes of "ab\ncd" go out, the file ends after 'c', so midLine is set and the
    // next text begins with '\n'. If 3 bytes go out, the file ends on '\n' and midLine stays
    // false.
    if (done > 0 && text[done - 1] != '\n') midLine.store(true, std::memory_order_relaxed);
    return false;
}

}  // namespace zun::tools
