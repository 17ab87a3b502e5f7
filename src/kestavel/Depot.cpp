/*
 * Stores the open state in one function-local static flag shared by every Depot, so opening or
 * closing any depot changes isOpen() for all of them.
 */
#include "kestavel/Depot.h"

#include "kestavel/TypeKeys.h"

namespace zun::kestavel {

Depot::Depot(int64_t id, int16_t type) : Container(id, type), maxItems(TypeKeys::requiredInt(type, "maxItems")) {}

bool& Depot::openFlag() {
    static bool flag = false;
    return flag;
}

void Depot::close() {
    Container::close();
    openFlag() = false;
}

void Depot::setOpen(bool flag) {
    Container::setOpen(flag);
    openFlag() = flag;
}

bool Depot::isOpen() const { return openFlag(); }

void Depot::resetForTests() { openFlag() = false; }

}  // namespace zun::kestavel
