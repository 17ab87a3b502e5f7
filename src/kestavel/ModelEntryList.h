#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kestavel/modelentries/ModelEntry.h"

namespace zun::kestavel {

// Model entries in the painter's order of MapEntryCore::compareTo; lookups are
// binary searches. Kept by every map cell and by the map archive.
class ModelEntryList {
public:
    using Entry = std::shared_ptr<modelentries::ModelEntry>;

    int32_t size() const { return static_cast<int32_t>(entries.size()); }
    // Raises IndexOutOfBoundsException outside 0 .. size - 1.
    const Entry& get(int32_t i) const;
    void setModelEntryAt(int32_t i, Entry entry);
    // The index of an element that compares equal to entry, else -(insertion point) - 1.
    int32_t binarySearch(const quilmar::core::MapEntryCore& entry) const;
    bool isFree(const quilmar::core::MapEntryCore& entry) const { return binarySearch(entry) < 0; }
    // Appends at the end, whatever the order.
    void add(Entry entry);
    // Inserts in order; next to an equal element it logs the WARNING
    // "Position u/v, y bereits belegt." and inserts all the same.
    void insertModelEntry(Entry entry);
    // Inserts every entry in order at once (one pass): the result is the list
    // that inserting them one by one would give, with the same warnings.
    void insertModelEntries(std::vector<Entry> sortedByDrawOrder);
    // The same without the warnings.
    void merge(std::vector<Entry> sortedByDrawOrder);
    // Raises IndexOutOfBoundsException unless 0 <= i <= size.
    void insertModelEntryAt(int32_t i, Entry entry);
    // Removes the element that compares equal; logs ERROR "Model nicht gefunden." when none does.
    void removeModelEntry(const quilmar::core::MapEntryCore& entry);
    void removeModelAt(int32_t i);
    void removeAll() { entries.clear(); }
    // Appends every element to target, in order.
    void copyInto(ModelEntryList& target) const;
    // Appends to result, in list order, every element whose model footprint
    // lies within that of entry's model and which is not higher than it.
    void getOccludedModels(const modelentries::ModelEntry& entry, ModelEntryList& result) const;

    const std::vector<Entry>& elements() const { return entries; }
    // Keeps the elements for which keep answers true, in order.
    template <typename Keep>
    void retain(Keep keep) {
        std::erase_if(entries, [&](const Entry& e) { return !keep(e); });
    }

private:
    static void warnOccupied(const modelentries::ModelEntry& entry);

    std::vector<Entry> entries;
};

}  // namespace zun::kestavel
