#pragma once

#include <memory>
#include <string>

#include "tools/parser/BlockListener.h"

namespace quilmar::core::util {

// Reads a block file into a list of objects: every block with the reader's
// block name is handed to readBlock in file order, other blocks are ignored.
// A bad block (readBlock throws) is logged and ends the file; the objects read
// before it stay.
class BlockListReader : public zun::tools::parser::BlockListener {
public:
    // A block with the block name goes to readBlock; other blocks are ignored.
    void newBlock(std::shared_ptr<zun::tools::parser::Block> block) override;

protected:
    explicit BlockListReader(std::string blockName);

    // Parses file with this reader as its one listener.
    void readFile(const std::string& file);
    // Makes the object of one block and keeps it; throws for a bad block.
    virtual void readBlock(const zun::tools::parser::Block& block) = 0;

private:
    std::string blockName;
};

}  // namespace quilmar::core::util
