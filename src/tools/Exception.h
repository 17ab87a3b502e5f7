#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zun::tools {

// Base of every exception the program throws. The call stack is captured when
// the exception is made, so a logged failure reads "Type: message" followed by
// one "   at frame" line per frame, and "Caused by: " for a wrapped cause.
class Exception : public std::exception {
public:
    explicit Exception(std::string message = {});
    Exception(std::string message, const std::exception& cause);

    const char* what() const noexcept override { return message.c_str(); }
    const std::string& getMessage() const { return message; }
    // The demangled name of the most derived type, e.g. "zun::tools::IOException".
    std::string getTypeName() const;
    // "Type: message", or the type name alone when the message is empty.
    std::string toString() const;
    // The call frames, named when first asked for (throwing stays cheap).
    const std::vector<std::string>& getStackFrames() const;

    // The trace text of any exception; escape, when given, is applied to every
    // line's content (not to the line ends). Past maxLines lines, the line
    // feeds inside a text counted too, the rest is counted on one line of its own.
    using Escape = std::string (*)(std::string_view);
    static std::string stackTraceOf(const std::exception& e, Escape escape = nullptr, size_t maxLines = SIZE_MAX);
    // The first line of a trace: "Type: message" for any exception.
    static std::string describe(const std::exception& e);
    // The current call stack, demangled, without the frames of this class.
    static std::vector<std::string> captureStack();
    // The names of raw return addresses, demangled, without leading exception constructors.
    static std::vector<std::string> nameFrames(void* const* addresses, int count);
    // Exceptions made from `from` to before `until` (Clock::monotonicMillis)
    // capture no call stack, and their trace says so: the log sets this while
    // its budget of traces is spent, so that failures in a flood cost no stack
    // walk whose trace would be left out anyway. (0, 0) captures always.
    static void skipStacks(int64_t from, int64_t until);

private:
    struct Trace {
        std::string text;
        std::vector<std::string> frames;
        bool stackSkipped = false;
        std::shared_ptr<const Trace> cause;
    };
    static std::shared_ptr<const Trace> traceOf(const std::exception& e);

    std::string message;
    std::vector<void*> addresses;
    bool stackSkipped = false;
    mutable std::vector<std::string> frames;
    mutable bool framesNamed = false;
    std::shared_ptr<const Trace> cause;
};

class IOException : public Exception {
public:
    using Exception::Exception;
};

// A text that does not parse as the number asked for.
class NumberFormatException : public Exception {
public:
    using Exception::Exception;
};

class IllegalArgumentException : public Exception {
public:
    using Exception::Exception;
};

class IllegalStateException : public Exception {
public:
    using Exception::Exception;
};

class IndexOutOfBoundsException : public Exception {
public:
    using Exception::Exception;
};

}  // namespace zun::tools
