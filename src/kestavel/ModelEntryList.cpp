/*
 * Keeps model entries in a vector sorted by compareTo. binarySearch either finds a matching index
 * or encodes the insertion point as a negative number; the insert and remove methods decode it.
 * Batch insertion first logs the clashes, then joins both sorted runs in one pass. add and
 * insertModelEntryAt put an entry where they are told, without keeping the order.
 * getOccludedModels is a plain linear scan.
 */
#include "kestavel/ModelEntryList.h"

#include <algorithm>

#include "core/lists/SortedSearch.h"
#include "core/util/NumberText.h"
#include "kestavel/Model.h"
#include "tools/Logger.h"

namespace zun::kestavel {

using quilmar::core::MapEntryCore;
using quilmar::core::lists::SortedSearch;
using zun::tools::Logger;

const ModelEntryList::Entry& ModelEntryList::get(int32_t i) const {
    SortedSearch::checkIndex(i, size());
    return entries[static_cast<size_t>(i)];
}

void ModelEntryList::setModelEntryAt(int32_t i, Entry entry) {
    SortedSearch::checkIndex(i, size());
    entries[static_cast<size_t>(i)] = std::move(entry);
}

int32_t ModelEntryList::binarySearch(const MapEntryCore& entry) const {
    int32_t low = 0;
    int32_t high = size() - 1;
    while (low <= high) {
        // Takes half the distance from low, so the midpoint cannot overflow the way low + high
        // can.
        int32_t mid = low + ((high - low) >> 1);
        int32_t c = entries[static_cast<size_t>(mid)]->compareTo(entry);
        if (c < 0) {
            low = mid + 1;
        } else if (c > 0) {
            high = mid - 1;
        } else {
            return mid;
        }
    }
    // Encodes the insertion point so that every miss is negative. Example: three entries, all
    // smaller than entry, end with low = 3 and return -4. An empty list returns -1.
    return -(low + 1);
}

void ModelEntryList::add(Entry entry) { entries.push_back(std::move(entry)); }

void ModelEntryList::warnOccupied(const modelentries::ModelEntry& entry) {
    using quilmar::core::util::NumberText;
    Logger::println("Position " + NumberText::toString(entry.getU()) + "/" + NumberText::toString(entry.getV()) + ", " +
                        std::to_string(entry.getY()) + " bereits belegt.",
                    Logger::WARNING);
}

void ModelEntryList::insertModelEntry(Entry entry) {
    int32_t index = binarySearch(*entry);
    if (index >= 0) {
        warnOccupied(*entry);
    } else {
        // Decodes the miss: -(-4) - 1 = 3, the insertion point.
        index = -index - 1;
    }
    // On a hit, the new entry goes in front of whichever equal element the search found.
    entries.insert(entries.begin() + index, std::move(entry));
}

void ModelEntryList::insertModelEntries(std::vector<Entry> sorted) {
    // Equal neighbours among the new entries or against the list are the ones
    // one-by-one insertion would have warned about.
    for (size_t i = 0; i < sorted.size(); ++i) {
        // The input must already be sorted, so any equal new entries sit next to each other.
        bool occupied = i > 0 && sorted[i - 1]->compareTo(*sorted[i]) == 0;
        // Checked against the list before the merge, so new entries only clash with old ones here.
        if (!occupied) occupied = binarySearch(*sorted[i]) >= 0;
        if (occupied) warnOccupied(*sorted[i]);
    }
    merge(std::move(sorted));
}

void ModelEntryList::merge(std::vector<Entry> sorted) {
    auto before = [](const Entry& a, const Entry& b) { return a->compareTo(*b) < 0; };
    std::vector<Entry> merged;
    merged.reserve(entries.size() + sorted.size());
    // Both ranges must be sorted by compareTo. On ties std::merge takes the existing element
    // first.
    std::merge(entries.begin(), entries.end(), sorted.begin(), sorted.end(), std::back_inserter(merged), before);
    entries = std::move(merged);
}

void ModelEntryList::insertModelEntryAt(int32_t i, Entry entry) {
    // The true allows i == size, which appends.
    SortedSearch::checkIndex(i, size(), true);
    entries.insert(entries.begin() + i, std::move(entry));
}

void ModelEntryList::removeModelEntry(const MapEntryCore& entry) {
    int32_t index = binarySearch(entry);
    if (index < 0) {
        Logger::println("Model nicht gefunden.", Logger::ERROR);
        return;
    }
    entries.erase(entries.begin() + index);
}

void ModelEntryList::removeModelAt(int32_t i) {
    SortedSearch::checkIndex(i, size());
    entries.erase(entries.begin() + i);
}

void ModelEntryList::copyInto(ModelEntryList& target) const {
    // Copies the shared pointers, so both lists refer to the same entry objects.
    for (const Entry& e : entries) target.add(e);
}

void ModelEntryList::getOccludedModels(const modelentries::ModelEntry& entry, ModelEntryList& result) const {
    const auto& outer = entry.getModel();
    // A missing model counts as a zero footprint.
    const float ow = outer ? static_cast<float>(outer->getWidth()) : 0.0f;
    const float od = outer ? static_cast<float>(outer->getDepth()) : 0.0f;
    for (const Entry& e : entries) {
        const auto& inner = e->getModel();
        const float w = inner ? static_cast<float>(inner->getWidth()) : 0.0f;
        const float d = inner ? static_cast<float>(inner->getDepth()) : 0.0f;
        // Example: entry at u = 2 with width 4 reaches 6. An element at u = 3 with width 2 reaches
        // 5 and is kept. Equal height also counts.
        if (e->getU() >= entry.getU() && e->getV() >= entry.getV() && e->getU() + w <= entry.getU() + ow &&
            e->getV() + d <= entry.getV() + od && e->getY() <= entry.getY())
            result.add(e);
    }
}

}  // namespace zun::kestavel
