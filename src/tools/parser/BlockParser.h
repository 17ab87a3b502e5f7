#pragma once

#include <string>
#include <vector>

#include "tools/parser/BlockListener.h"

namespace zun::tools::io {
class TextReader;
}

namespace zun::tools::parser {

// Reads one block file and hands each block, in file order, to every listener
// in the order they were added. Listeners are not owned and must outlive parse().
//
//   Name of the block
//   {
//       entry = value
//   }
//
// Lines are trimmed; blank lines and lines starting with "#" are skipped.
class BlockParser {
public:
    explicit BlockParser(std::string filename);
    virtual ~BlockParser() = default;

    // Reads the file and delivers its blocks. Any failure (unreadable file,
    // a missing "{", the end of the file inside a block, a failure inside a
    // listener) is logged and ends the parse; blocks delivered before stay delivered.
    virtual void parse();
    // Appends a listener; nullptr is ignored.
    virtual void addBlockListener(BlockListener* listener);
    // Removes the first occurrence of the listener.
    virtual void removeBlockListener(BlockListener* listener);

    const std::string& getFilename() const { return filename; }

private:
    // The next line that is neither empty nor a comment, trimmed; false at the end.
    static bool nextLine(io::TextReader& reader, std::string& line);
    // Reads the block named by name, starting at its "{" line.
    std::shared_ptr<Block> readBlock(io::TextReader& reader, std::string name);
    void parseFile();

    std::string filename;
    std::vector<BlockListener*> listeners;
};

}  // namespace zun::tools::parser
