#pragma once

#include <string>
#include <string_view>

#include "tools/PrintStream.h"

namespace testsupport {

// A print stream that keeps what it is given.
class StringPrintStream : public zun::tools::PrintStream {
public:
    std::string text;
    // Texts given through print(), each whole (println() lines are not listed).
    std::string printed;

    void clear() { text.clear(), printed.clear(); }
    void print(std::string_view s) override {
        printed.append(s);
        write(s);
    }

protected:
    void write(std::string_view bytes) override { text.append(bytes); }
};

// Captures the log for the life of the object: the standard output and error
// stream are replaced, and the log is reset over them at the minimum level DEBUG.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The log lines without colour sequences and headers: "LEVEL: message" each.
    std::string lines() const;
    bool contains(std::string_view text) const { return out.text.find(text) != std::string::npos; }

    StringPrintStream out;
    StringPrintStream err;
};

// A fresh scratch folder below the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return dir; }
    // Writes bytes to a file below the folder (making its folders) and returns its path.
    std::string write(const std::string& name, std::string_view bytes) const;

private:
    std::string dir;
};

}  // namespace testsupport
