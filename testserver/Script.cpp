/*
 * Turns script text into Step values that the test server plays. parse cuts the text into lines,
 * words splits each line into words, and step maps the first word to one Step. For send, value
 * converts each word by the field types of the event's WireTable layout, and WireCodec then
 * encodes the whole message. Any exception thrown while reading a line is rethrown as a
 * ScriptError carrying that line's number. load reads a whole file and hands it to parse.
 */
#include "Script.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "WireCodec.h"
#include "WireTable.h"

namespace quilmar::testserver {

namespace {

// Splits a line into words; a double-quoted text is one word (kept with its
// quotes, escapes resolved), and "#" outside quotes ends the line.
std::vector<std::string> words(std::string_view line) {
    // A quoted word keeps its quotes so that value can tell text from other words: the Text case
    // requires a leading quote.
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // A "#" ends the line only where a word would start; inside an unquoted word, such as a#b,
        // it stays part of that word.
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            word.push_back('"');
            ++i;
            for (;;) {
                if (i >= line.size()) throw std::invalid_argument("unterminated text");
                char d = line[i++];
                if (d == '"') break;
                if (d != '\\') {
                    word.push_back(d);
                    continue;
                }
                // A backslash as the last character of the line leaves the text unterminated.
                if (i >= line.size()) throw std::invalid_argument("unterminated text");
                char e = line[i++];
                // \x41 adds the byte 65; with fewer than two characters left after the x, a plain
                // x is added.
                if (e == 'n') word.push_back('\n');
                else if (e == 't') word.push_back('\t');
                else if (e == 'x' && i + 2 <= line.size())
                    word.push_back(static_cast<char>(std::stoi(std::string(line.substr(i, 2)), nullptr, 16))), i += 2;
                else word.push_back(e);
            }
            // The closing quote is added back, so a quoted word is at least two characters long,
            // and "" stands for an empty text.
            word.push_back('"');
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word.push_back(line[i++]);
        }
        out.push_back(word);
    }
    return out;
}

// Accepts an optional minus and a 0x or 0X prefix for hexadecimal, and the whole word must be
// consumed: "-0x10" gives -16, and "12a" throws.
int64_t integer(const std::string& word) {
    const char* s = word.c_str();
    bool negative = *s == '-';
    const char* digits = negative ? s + 1 : s;
    int base = (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) ? 16 : 10;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(base == 16 ? digits + 2 : digits, &end, base);
    // An empty word reaches here with digits[0] == '\0', so strtoull consumes nothing and end ==
    // digits.
    if (word.empty() || *end != '\0' || errno != 0 || end == digits) throw std::invalid_argument("not an integer: " + word);
    return negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
}

// Converts one word to the type its layout field asks for; every field kind not listed here is
// read as an integer.
WireValue value(Field field, const std::string& word) {
    switch (field) {
        case Field::Text:
            if (word.size() < 2 || word.front() != '"') throw std::invalid_argument("text in quotes expected: " + word);
            // The surrounding quotes are dropped: the word "ab", quotes included, gives ab.
            return word.substr(1, word.size() - 2);
        case Field::Float32: {
            char* end = nullptr;
            float f = std::strtof(word.c_str(), &end);
            if (word.empty() || *end != '\0') throw std::invalid_argument("not a number: " + word);
            return f;
        }
        case Field::Bool:
            // Both the words and the digits are accepted: 1 and true both give true.
            if (word == "true" || word == "1") return true;
            if (word == "false" || word == "0") return false;
            throw std::invalid_argument("true or false expected: " + word);
        case Field::Int32List: {
            if (word.size() < 2 || word.front() != '[' || word.back() != ']')
                throw std::invalid_argument("list [a,b] expected: " + word);
            // "[1,-2,0x3]" gives {1, -2, 3}, and "[]" gives an empty list. Items may not contain
            // spaces, because words would already have split them into separate words.
            std::vector<int32_t> list;
            std::stringstream in(word.substr(1, word.size() - 2));
            for (std::string item; std::getline(in, item, ',');) list.push_back(static_cast<int32_t>(integer(item)));
            return list;
        }
        default:
            return integer(word);
    }
}

Step make(Step::Kind kind) {
    Step s;
    s.kind = kind;
    return s;
}

// w is never empty here, because parse skips blank lines. need(n) counts the verb itself, so
// need(2) means one argument.
Step step(const std::vector<std::string>& w) {
    const std::string& verb = w[0];
    auto need = [&](size_t n) {
        if (w.size() != n) throw std::invalid_argument(verb + " takes " + std::to_string(n - 1) + " arguments");
    };
    if (verb == "send") {
        if (w.size() < 2) throw std::invalid_argument("send needs an event name");
        const Layout* layout = WireTable::findEvent(w[1]);
        if (layout == nullptr) throw std::invalid_argument("no such event: " + w[1]);
        // The number of values must equal the number of fields in the layout exactly, so no field
        // can be left out.
        if (w.size() - 2 != layout->fields.size())
            throw std::invalid_argument(w[1] + " takes " + std::to_string(layout->fields.size()) + " values");
        std::vector<WireValue> values;
        for (size_t i = 0; i < layout->fields.size(); ++i) values.push_back(value(layout->fields[i], w[i + 2]));
        Step s = make(Step::SEND);
        s.bytes = WireCodec::encode(*layout, values);
        return s;
    }
    if (verb == "raw") {
        Step s = make(Step::SEND);
        for (size_t i = 1; i < w.size(); ++i) {
            // The 0x prefix makes every word hexadecimal: ff gives 255.
            int64_t b = integer("0x" + w[i]);
            if (b < 0 || b > 255) throw std::invalid_argument("not a byte: " + w[i]);
            s.bytes.push_back(static_cast<char>(b));
        }
        return s;
    }
    if (verb == "expect") {
        need(2);
        if (WireTable::findRequest(w[1]) == nullptr) throw std::invalid_argument("no such request: " + w[1]);
        Step s = make(Step::EXPECT);
        s.name = w[1];
        return s;
    }
    if (verb == "sleep") {
        need(2);
        Step s = make(Step::SLEEP);
        s.number = integer(w[1]);
        return s;
    }
    if (verb == "split") {
        need(3);
        Step s = make(Step::SPLIT);
        s.number = integer(w[1]);
        s.pause = integer(w[2]);
        return s;
    }
    if (verb == "trickle") {
        need(2);
        Step s = make(Step::TRICKLE);
        s.pause = integer(w[1]);
        return s;
    }
    if (verb == "flood") {
        need(4);
        Step s = make(Step::FLOOD);
        s.number = integer(w[1]);
        s.pause = integer(w[2]);
        s.duration = integer(w[3]);
        return s;
    }
    if (verb == "digest") {
        need(2);
        Step s = make(Step::DIGEST);
        s.name = w[1];
        return s;
    }
    if (verb == "on" || verb == "once") {
        // The request name is checked without its pattern: REQUEST_PRICE_LJJI(*,3) is checked as
        // REQUEST_PRICE_LJJI, while the step keeps the whole pattern in name.
        if (w.size() < 3 || w[2] != "send") throw std::invalid_argument(verb + " takes a request and a send step");
        const std::string name = w[1].substr(0, w[1].find('('));
        if (WireTable::findRequest(name) == nullptr) throw std::invalid_argument("no such request: " + name);
        // The trailing send is parsed as an ordinary step. Its kind is then changed to REPLY, and
        // its encoded bytes are kept.
        Step s = step(std::vector<std::string>(w.begin() + 2, w.end()));
        s.kind = Step::REPLY;
        s.name = w[1];
        s.once = verb == "once";
        return s;
    }
    // The comma operator runs need first, so a stray argument throws before any step is made.
    if (verb == "reset") return need(1), make(Step::RESET);
    if (verb == "close") return need(1), make(Step::CLOSE);
    if (verb == "serve") return need(1), make(Step::SERVE);
    throw std::invalid_argument("unknown step: " + verb);
}

}  // namespace

// The loop runs while start <= size, so a last line without a newline is still read. Text ending
// in "\n" adds one empty line, which is skipped. number counts every physical line, blank and
// comment lines included.
std::vector<Step> Script::parse(std::string_view text) {
    std::vector<Step> steps;
    int number = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        ++number;
        start = end + 1;
        try {
            auto w = words(line);
            if (w.empty()) continue;
            // login expands into an expect step and a send step, and both are tagged with the same
            // line number.
            if (w[0] == "login") {
                if (w.size() != 3) throw std::invalid_argument("login takes 2 arguments");
                steps.push_back(step({"expect", "LOGIN_LLL"}));
                steps.back().line = number;
                steps.push_back(step({"send", "LOGIN_RESULT_BJ", w[1], w[2]}));
            } else {
                steps.push_back(step(w));
            }
            steps.back().line = number;
        } catch (const std::exception& e) {
            throw ScriptError("line " + std::to_string(number) + ": " + e.what());
        }
    }
    return steps;
}

std::vector<Step> Script::load(const std::string& path) {
    // Binary mode keeps any '\r' at the ends of lines; words treats it as blank space, so files
    // with CRLF line ends also parse.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScriptError("cannot read script " + path);
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str());
}

}  // namespace quilmar::testserver
