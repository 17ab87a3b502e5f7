#pragma once

#include <atomic>
#include <cstdio>
#include <string>
#include <string_view>

namespace zun::tools {

// A text output stream. print() and println() are separate virtual operations,
// so a stream that treats printed texts specially (the client's error printer)
// does not see the lines written with println().
class PrintStream {
public:
    virtual ~PrintStream() = default;

    virtual void print(std::string_view text) { write(text); }
    virtual void println(std::string_view text);
    // Prints the text and says whether all of it went out. A stream that cannot
    // fail always says so; the log counts what a failing one did not take.
    virtual bool tryPrint(std::string_view text) {
        print(text);
        return true;
    }
    void println() { write("\n"); }
    virtual void flush() {}

    // The process's standard output and error stream; both can be replaced
    // (the client installs its own error stream, tests capture output).
    static PrintStream& standardOutput();
    static PrintStream& standardError();
    static void setStandardOutput(PrintStream* stream);  // nullptr restores stdout
    static void setStandardError(PrintStream* stream);   // nullptr restores stderr

protected:
    // Writes the bytes as they are; failures of the underlying stream are swallowed.
    virtual void write(std::string_view bytes) = 0;
};

// Writes the bytes to the file descriptor with write(2), resuming after a
// signal or a short write; takes no lock, so a handler or a dying process may
// call it. Returns how many bytes went out before a failure.
size_t writeFully(int fd, std::string_view bytes);

// A print stream over a C stream's file descriptor: each text goes out at once
// with write(2), after whatever others left in the C stream's buffer. A write
// that fails (a full disk, a file-size limit, a pipe whose reader is gone) is
// reported by tryPrint, never raised as a signal or an exception. A text cut
// short leaves the file inside a line: the next text that goes out starts on
// a line of its own.
class FilePrintStream : public PrintStream {
public:
    // Owned streams are closed on destruction.
    FilePrintStream(std::FILE* file, bool owned);
    ~FilePrintStream() override;
    FilePrintStream(const FilePrintStream&) = delete;
    FilePrintStream& operator=(const FilePrintStream&) = delete;

    void print(std::string_view text) override { tryPrint(text); }
    bool tryPrint(std::string_view text) override;
    void flush() override;

protected:
    void write(std::string_view bytes) override { tryPrint(bytes); }

private:
    std::FILE* file;
    bool owned;
    // A text was cut short inside a line.
    std::atomic<bool> midLine{false};
};

// A print stream that forwards everything to another one.
class FilterPrintStream : public PrintStream {
public:
    explicit FilterPrintStream(PrintStream& target) : target(target) {}
    void flush() override { target.flush(); }

protected:
    void write(std::string_view bytes) override { target.print(bytes); }

private:
    PrintStream& target;
};

}  // namespace zun::tools
