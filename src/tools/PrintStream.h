#pragma once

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

// A print stream over a C stream.
class FilePrintStream : public PrintStream {
public:
    // autoFlush flushes after every line end; owned streams are closed on destruction.
    FilePrintStream(std::FILE* file, bool owned, bool autoFlush);
    ~FilePrintStream() override;
    FilePrintStream(const FilePrintStream&) = delete;
    FilePrintStream& operator=(const FilePrintStream&) = delete;

    void flush() override;

protected:
    void write(std::string_view bytes) override;

private:
    std::FILE* file;
    bool owned;
    bool autoFlush;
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
