#pragma once

#include <memory>

#include "tools/parser/Block.h"

namespace zun::tools::parser {

// Receives the blocks of a block file, one call per block in file order.
// A listener may keep the block; throwing ends the parse of the file.
class BlockListener {
public:
    virtual ~BlockListener() = default;
    virtual void newBlock(std::shared_ptr<Block> block) = 0;
};

}  // namespace zun::tools::parser
