/*
 * Builds exceptions that record the stack's return addresses at construction and turn them into
 * names only when first asked. It also renders any std::exception, with its chain of causes, as
 * indented text. A cause becomes a shared Trace at construction, so the chain stays printable
 * after the original exception is gone. skipStacks sets a monotonic time window in which new
 * exceptions record no stack, and stackTraceOf prints a note in its place. Names come from glibc's
 * backtrace_symbols and the Itanium ABI demangler.
 */
#include "tools/Exception.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <typeinfo>

#include "tools/Clock.h"

namespace zun::tools {

namespace {

std::string demangle(const char* mangled) {
    int status = 0;
    // __cxa_demangle returns a malloc'd string; a nonzero status, as for an unmangled name like
    // "main", keeps the raw text.
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    if (status != 0 || plain == nullptr) return mangled;
    std::string result(plain);
    std::free(plain);
    return result;
}

// backtrace_symbols gives "binary(mangled+0x1f) [0xaddr]"; the frame text is the
// demangled function followed by the binary and offset, or the raw text when
// the symbol is unknown.
std::string frameText(const char* symbol) {
    std::string_view raw(symbol);
    size_t open = raw.find('(');
    size_t plus = raw.find('+', open == std::string_view::npos ? 0 : open);
    size_t close = raw.find(')', open == std::string_view::npos ? 0 : open);
    // Example: "/usr/bin/game(_ZN3foo3barEv+0x1f) [0x4a]" gives "foo::bar() (game+0x1f)".
    // "game(+0x1f)" has '+' right after '(' and is kept raw.
    if (open == std::string_view::npos || plus == std::string_view::npos || close == std::string_view::npos ||
        plus > close || plus == open + 1) {
        return std::string(raw);
    }
    std::string mangled(raw.substr(open + 1, plus - open - 1));
    std::string binary(raw.substr(0, open));
    size_t slash = binary.rfind('/');
    if (slash != std::string::npos) binary.erase(0, slash + 1);
    return demangle(mangled.c_str()) + " (" + binary + std::string(raw.substr(plus, close - plus)) + ")";
}

}  // namespace

namespace {

std::atomic<int64_t> skipFrom{0};
std::atomic<int64_t> skipUntil{0};

bool stackWanted() {
    const int64_t until = skipUntil.load(std::memory_order_relaxed);
    // An until of 0 means no window is set, so every exception takes its stack.
    if (until == 0) return true;
    const int64_t now = Clock::monotonicMillis();
    // A stack is taken outside the window [from, until) only; a clock reading before from also
    // counts as outside.
    return now >= until || now < skipFrom.load(std::memory_order_relaxed);
}

std::vector<void*> captureAddresses() {
    void* buffer[64];
    int count = backtrace(buffer, 64);
    // Dropping the first address leaves out this function's own frame. At most 64 addresses are
    // taken, so deeper stacks lose their outer frames.
    return std::vector<void*>(buffer + (count > 0 ? 1 : 0), buffer + count);  // without this function
}

}  // namespace

Exception::Exception(std::string message) : message(std::move(message)), stackSkipped(!stackWanted()) {
    // The addresses are taken inside the constructor, so the top frames are Exception
    // constructors; nameFrames drops them later.
    if (!stackSkipped) addresses = captureAddresses();
}

Exception::Exception(std::string message, const std::exception& cause)
    : message(std::move(message)), stackSkipped(!stackWanted()), cause(traceOf(cause)) {
    if (!stackSkipped) addresses = captureAddresses();
}

void Exception::skipStacks(int64_t from, int64_t until) {
    skipFrom.store(from, std::memory_order_relaxed);
    skipUntil.store(until, std::memory_order_relaxed);
}

const std::vector<std::string>& Exception::getStackFrames() const {
    // Frames are named on the first call and kept; later calls return the same vector.
    if (!framesNamed) {
        frames = nameFrames(addresses.data(), static_cast<int>(addresses.size()));
        framesNamed = true;
    }
    return frames;
}

// typeid(*this) gives the dynamic type, so a derived class shows its own name.
std::string Exception::getTypeName() const { return demangle(typeid(*this).name()); }

std::string Exception::toString() const {
    std::string type = getTypeName();
    return message.empty() ? type : type + ": " + message;
}

std::string Exception::describe(const std::exception& e) {
    // Exceptions of this class render through toString; any other gives its demangled type and
    // what(), or the type alone when what() is empty.
    if (auto own = dynamic_cast<const Exception*>(&e)) return own->toString();
    std::string type = demangle(typeid(e).name());
    std::string text = e.what();
    return text.empty() ? type : type + ": " + text;
}

std::vector<std::string> Exception::captureStack() {
    std::vector<void*> addresses = captureAddresses();
    return nameFrames(addresses.data(), static_cast<int>(addresses.size()));
}

std::vector<std::string> Exception::nameFrames(void* const* addresses, int count) {
    std::vector<std::string> result;
    if (count <= 0) return result;
    char** symbols = backtrace_symbols(addresses, count);
    // A null from backtrace_symbols yields an empty list rather than raw addresses.
    if (symbols == nullptr) return result;
    bool leading = true;
    for (int i = 0; i < count; ++i) {
        std::string text = frameText(symbols[i]);
        // Skip the constructors of the exception classes at the top of the stack.
        if (leading && text.find("Exception::") != std::string::npos) continue;
        leading = false;
        result.push_back(std::move(text));
    }
    // backtrace_symbols returns one malloc'd block, so a single free releases all the strings.
    std::free(symbols);
    return result;
}

std::shared_ptr<const Exception::Trace> Exception::traceOf(const std::exception& e) {
    auto trace = std::make_shared<Trace>();
    trace->text = describe(e);
    if (auto own = dynamic_cast<const Exception*>(&e)) {
        // A foreign std::exception keeps only its text, with no frames and no cause.
        trace->frames = own->getStackFrames();
        trace->stackSkipped = own->stackSkipped;
        trace->cause = own->cause;
    }
    return trace;
}

std::string Exception::stackTraceOf(const std::exception& e, Escape escape, size_t maxLines) {
    // Line by line along the chain of causes, however deep it is.
    std::string out;
    size_t lines = 0;
    size_t leftOut = 0;
    // An entry's text may carry line feeds of its own: each of its lines counts.
    auto line = [&](std::string_view prefix, const std::string& text) {
        // escape runs on the whole entry before it is split into lines, so line feeds it adds are
        // counted too.
        const std::string escaped = escape ? escape(text) : std::string();
        std::string_view rest = escape ? std::string_view(escaped) : std::string_view(text);
        for (;;) {
            if (lines == maxLines) {
                // Past the limit every remaining line is counted: a text "a\nb" adds 2 to leftOut.
                leftOut += 1 + static_cast<size_t>(std::count(rest.begin(), rest.end(), '\n'));
                return;
            }
            ++lines;
            const size_t end = rest.find('\n');
            out += prefix;
            out += rest.substr(0, end);
            out += '\n';
            if (end == std::string_view::npos) return;
            rest.remove_prefix(end + 1);
            // Continuation lines of a multi-line entry carry no prefix.
            prefix = {};
        }
    };
    static const std::string skipped = "(call stack not captured: the log's budget of traces was spent)";
    std::shared_ptr<const Trace> trace = traceOf(e);
    // Example: with maxLines 2 and one entry of three frames, the text and the first frame print,
    // and the other two frames make leftOut 2.
    for (bool first = true; trace; trace = trace->cause, first = false) {
        line(first ? "" : "Caused by: ", trace->text);
        for (const std::string& frame : trace->frames) line("   at ", frame);
        if (trace->stackSkipped) line("   ", skipped);
    }
    if (leftOut > 0)
        out += "   ... (" + std::to_string(leftOut) + (leftOut == 1 ? " more line of the trace left out)\n" : " more lines of the trace left out)\n");
    return out;
}

}  // namespace zun::tools
