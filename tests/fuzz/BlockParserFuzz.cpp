// Parses arbitrary bytes as a block file and reads every entry through every
// getter: nothing may crash, hang or leak whatever the file holds.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "tools/Exception.h"
#include "tools/Logger.h"
#include "tools/parser/BlockParser.h"

namespace {

using zun::tools::NumberFormatException;
using zun::tools::parser::Block;
using zun::tools::parser::BlockEntry;

// For each block the parser hands over, reads every entry through each getter and checks that
// lookup by name agrees with the entry's position.
class ReadEverything : public zun::tools::parser::BlockListener {
public:
    void newBlock(std::shared_ptr<Block> block) override {
        for (int32_t i = 0; i < block->size(); ++i) {
            BlockEntry* entry = block->getEntry(i);
            read(*entry);
            // Lookups by name find this entry or an earlier one of the same name.
            int32_t index = block->getEntryIndex(entry->getName());
            // A trap ends the run, so a wrong lookup is reported as a crash. The string_view
            // overload must also find the name.
            if (index < 0 || index > i || block->getEntry(std::string_view(entry->getName())) == nullptr) __builtin_trap();
        }
        // One past the last index. This lookup must not crash, and its result is ignored.
        block->getEntry(block->size());
    }

private:
    // Every numeric getter may throw NumberFormatException for text that is not a number. The
    // exception is caught so the remaining getters still run.
    static void read(const BlockEntry& entry) {
        sink += entry.getBooleanValue();
        sink += entry.getString().size();
        try { sink += static_cast<uint64_t>(entry.getByteValue()); } catch (const NumberFormatException&) {}
        try { sink += static_cast<uint64_t>(entry.getShortValue()); } catch (const NumberFormatException&) {}
        try { sink += static_cast<uint64_t>(entry.getIntValue()); } catch (const NumberFormatException&) {}
        // Radixes 16 and 36 accept letters as digits, which exercises other parse paths.
        try { sink += static_cast<uint64_t>(entry.getIntValue(16)); } catch (const NumberFormatException&) {}
        try { sink += static_cast<uint64_t>(entry.getIntValue(36)); } catch (const NumberFormatException&) {}
        try { sink += static_cast<uint64_t>(entry.getLongValue()); } catch (const NumberFormatException&) {}
        try { sink += entry.getFloatValue() == 0.0f; } catch (const NumberFormatException&) {}
        try { sink += entry.getDoubleValue() == 0.0; } catch (const NumberFormatException&) {}
    }

    // Every result is added here, so each getter's value is used.
    static inline uint64_t sink = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so one file is made per process and rewritten with each input.
    static const fuzzsupport::ScratchFile scratch("quilmar-blockfuzz");
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    ReadEverything listener;
    zun::tools::parser::BlockParser parser(scratch.write(data, size));
    // The parser keeps this pointer, and the listener lives until parse returns.
    parser.addBlockListener(&listener);
    parser.parse();
    return 0;
}
