/*
 * Keeps the skill type table behind one function-local shared pointer that getTypes() fills on
 * first use, so every lookup reads the files at most once until resetForTests() empties it.
 */
#include "kestavel/SkillType.h"

#include "kestavel/IO.h"

namespace zun::kestavel {

namespace {

std::shared_ptr<SkillType::TypeList>& skillTypes() {
    static std::shared_ptr<SkillType::TypeList> list;
    return list;
}

}  // namespace

SkillType::TypeList& SkillType::getTypes() {
    auto& list = skillTypes();
    if (!list) list = IO::parseTypeFiles(IO::SKILLTYPES_PATH(), IO::STP_FILTER());
    // A failed parse still leaves an empty table, so callers always get a reference and the folder
    // is not read again.
    if (!list) list = std::make_shared<TypeList>();
    return *list;
}

std::shared_ptr<quilmar::core::util::TypeEntry> SkillType::getTypeEntry(int16_t type) {
    return getTypes().getByType(type);
}

void SkillType::addType(std::shared_ptr<quilmar::core::util::TypeEntry> entry) { getTypes().add(std::move(entry)); }

std::any SkillType::getTypeValue(int16_t type, std::string_view key) {
    auto entry = getTypeEntry(type);
    // An unknown type and a missing key both give an empty std::any.
    if (!entry) return {};
    const auto* value = entry->getEntry(key);
    return value ? value->getValue() : std::any();
}

void SkillType::resetForTests() { skillTypes().reset(); }

}  // namespace zun::kestavel
