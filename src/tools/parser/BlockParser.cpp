/*
 * Reads a block file line by line through TextReader and hands each block to the registered
 * listeners. nextLine skips blank lines and '#' comment lines and trims the rest. A block is a
 * name line, a line starting with '{', "name = value" entries, and a line starting with '}'.
 * parse() logs errors instead of throwing, so a syntax error or a listener exception ends the file
 * at that block, after the earlier blocks have been delivered.
 */
#include "tools/parser/BlockParser.h"

#include <algorithm>
#include <utility>

#include "tools/Exception.h"
#include "tools/Logger.h"
#include "tools/StringTools.h"
#include "tools/io/TextReader.h"

namespace zun::tools::parser {

BlockParser::BlockParser(std::string filename) : filename(std::move(filename)) {}

void BlockParser::addBlockListener(BlockListener* listener) {
    // Null is ignored but duplicates are kept, so a listener added twice receives each block
    // twice.
    if (listener != nullptr) listeners.push_back(listener);
}

void BlockParser::removeBlockListener(BlockListener* listener) {
    auto it = std::find(listeners.begin(), listeners.end(), listener);
    // Only the first occurrence is removed.
    if (it != listeners.end()) listeners.erase(it);
}

void BlockParser::parse() {
    // With no listener the file is not even opened.
    if (listeners.empty()) {
        Logger::println(filename + ": No parser attached", Logger::ERROR);
        return;
    }
    try {
        parseFile();
    } catch (const std::exception& e) {
        Logger::println("Exception while parsing '" + filename + "'");
        Logger::println(e);
    } catch (...) {
        Logger::println("Exception while parsing '" + filename + "'");
        Logger::println(Exception("unknown failure while reading the blocks"));
    }
}

void BlockParser::parseFile() {
    // The TextReader constructor throws IOException when the file cannot be opened; parse()
    // catches and logs it.
    io::TextReader reader(filename);
    std::string line;
    while (nextLine(reader, line)) {
        // line is moved into the block name; nextLine assigns it afresh before it is used again.
        std::shared_ptr<Block> block = readBlock(reader, std::move(line));
        // A listener may add or remove listeners; this block still goes to those present now.
        std::vector<BlockListener*> receivers = listeners;
        for (BlockListener* listener : receivers) listener->newBlock(block);
    }
}

bool BlockParser::nextLine(io::TextReader& reader, std::string& line) {
    while (reader.readLine(line)) {
        std::string_view text = StringTools::trim(line);
        // A '#' counts only at the start of the trimmed line, so a '#' later in an entry stays
        // part of its value.
        if (text.empty() || text.front() == '#') continue;
        line = std::string(text);
        return true;
    }
    return false;
}

std::shared_ptr<Block> BlockParser::readBlock(io::TextReader& reader, std::string name) {
    std::string line;
    if (!nextLine(reader, line)) throw IOException("unexpected end of file after block name '" + name + "'");
    // nextLine never returns an empty line, so front() is valid. Only the first character is
    // tested, so "{ x" also opens the block and the rest of that line is dropped.
    if (line.front() != '{') {
        Logger::println(filename + ": Expected '{' instead of " + line, Logger::ERROR);
        throw IOException("missing '{' after block name '" + name + "'");
    }
    std::vector<BlockEntry> entries;
    for (;;) {
        if (!nextLine(reader, line)) throw IOException("unexpected end of file in block '" + name + "'");
        if (line.front() == '}') break;
        // Splits at the first '=', so "a = b = c" gives the name "a" and the value "b = c".
        size_t equals = line.find('=');
        if (equals == std::string::npos) {
            // A line without '=' is skipped with a warning and the block goes on.
            Logger::println(filename + ": no '=' in " + line, Logger::WARNING);
            continue;
        }
        std::string_view text = line;
        entries.emplace_back(std::string(StringTools::trim(text.substr(0, equals))),
                             std::string(StringTools::trim(text.substr(equals + 1))));
    }
    // The name and the trimmed value texts are stored as std::string, so the typed getters parse
    // them later.
    return std::make_shared<Block>(std::move(name), std::move(entries));
}

}  // namespace zun::tools::parser
