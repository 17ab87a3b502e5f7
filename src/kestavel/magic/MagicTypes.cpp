/*
 * Keeps one process-wide spell table that is read from the magic type files on first use and then
 * added to. getTypes parses the type entries once and hands each one to build. build joins PACKAGE
 * to the entry's "class" value, looks the name up in the classes() table, and adds the spell made
 * by that constructor. getMagicType, getTypeValue and addType all go through getTypes first, so
 * loading always happens before any lookup or addition. All state sits in one function-local
 * static, which resetForTests empties so the next call reads the folder again.
 */
#include "kestavel/magic/MagicTypes.h"

#include <exception>

#include "kestavel/IO.h"
#include "kestavel/magic/Bonus.h"
#include "kestavel/magic/Fight.h"
#include "kestavel/magic/MagicLight.h"
#include "kestavel/magic/Production.h"
#include "tools/Exception.h"
#include "tools/Fatal.h"
#include "tools/Logger.h"

namespace zun::kestavel::magic {

using quilmar::core::util::TypeEntry;
using zun::tools::Logger;

namespace {

// A null spells pointer means "not loaded yet". The entries are kept so that getTypeValue can read
// raw keys after the spells are built.
struct MagicTypesState {
    std::unique_ptr<MagicTypes::SpellList> spells;
    std::shared_ptr<MagicTypes::EntryList> entries;
};

// The function-local static is built on the first call. Every function here reaches the same
// instance through it.
MagicTypesState& magicTypesState() {
    static MagicTypesState s;
    return s;
}

// A spell's "class" value that names no spell class.
class ClassNotFoundException : public zun::tools::Exception {
public:
    using Exception::Exception;
};

// Turns a spell class into a Constructor that builds T from an entry and returns it as a
// MagicType.
template <typename T>
MagicTypes::Constructor make() {
    return [](const TypeEntry& entry) { return std::static_pointer_cast<MagicType>(std::make_shared<T>(entry)); };
}

}  // namespace

// Maps fully qualified class names to constructors. Only these four names can be built, and any
// other "class" value ends the process in build.
const std::map<std::string, MagicTypes::Constructor, std::less<>>& MagicTypes::classes() {
    static const std::map<std::string, Constructor, std::less<>> table{
        {"zun.kestavel.magic.Fight", make<Fight>()},
        {"zun.kestavel.magic.Production", make<Production>()},
        {"zun.kestavel.magic.Bonus", make<Bonus>()},
        {"zun.kestavel.magic.MagicLight", make<MagicLight>()}};
    return table;
}

MagicTypes::SpellList& MagicTypes::getTypes() {
    MagicTypesState& s = magicTypesState();
    // The list is made before the loop because build adds to s.spells. A second call skips all of
    // this while the list exists.
    if (!s.spells) {
        s.spells = std::make_unique<SpellList>();
        s.entries = IO::parseTypeFiles(IO::MAGICTYPES_PATH(), IO::MTP_FILTER());
        // parseTypeFiles may return null. Replacing it with an empty list means entries is never
        // null once getTypes has run.
        if (!s.entries) s.entries = std::make_shared<EntryList>();
        for (const auto& entry : *s.entries) build(*entry);
    }
    return *s.spells;
}

std::shared_ptr<MagicType> MagicTypes::getMagicType(int16_t type) { return getTypes().getByType(type); }

std::optional<std::string> MagicTypes::getTypeValue(int16_t type, std::string_view key) {
    // Called only to force loading, so that entries is non-null before it is dereferenced below.
    getTypes();
    auto entry = magicTypesState().entries->getByType(type);
    if (!entry) return std::nullopt;
    const auto* value = entry->getEntry(key);
    if (value == nullptr) return std::nullopt;
    return value->getString();
}

void MagicTypes::addType(const std::shared_ptr<TypeEntry>& entry) {
    // A null entry is ignored, and nothing is loaded.
    if (!entry) return;
    // Loads the folder first, so that its spells exist and entries is non-null before this entry
    // joins them.
    getTypes();
    magicTypesState().entries->add(entry);
    build(*entry);
}

void MagicTypes::build(const TypeEntry& entry) {
    try {
        // Example: a "class" value of "Fight" gives "zun.kestavel.magic.Fight", which matches the
        // table. Any exception from reading the entry or from the constructor lands in the catch
        // below.
        const std::string name = std::string(PACKAGE) + MagicType::requiredEntry(entry, "class").getString();
        auto found = classes().find(name);
        if (found == classes().end()) {
            Logger::println("class not found: " + name, Logger::WARNING);
            // Thrown so that an unknown class takes the same fatal path as any other build
            // failure.
            throw ClassNotFoundException(name + " (magic type '" + MagicType::fileOfEntry(entry) + "')");
        }
        magicTypesState().spells->add(found->second(entry));
    } catch (const std::exception& e) {
        Logger::println(e);
        // Every build failure ends the process with code -1, so the table is never left partly
        // built.
        zun::tools::Fatal::exit(-1);
    }
}

void MagicTypes::resetForTests() {
    MagicTypesState& s = magicTypesState();
    // Each spell is unloaded before the list is dropped; both pointers are then null, as before
    // the first use.
    if (s.spells)
        for (const auto& spell : *s.spells) spell->unload();
    s.spells.reset();
    s.entries.reset();
}

}  // namespace zun::kestavel::magic
