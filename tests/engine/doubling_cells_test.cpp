// The cells of a hash table that doubles in place: after each doubling every cell is found by a linear
// probe from its hash, none is lost or doubled, also where clusters wrap around the end of the table,
// in the cells moved by the system and in those copied to huge pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "doubling_cells.h"

namespace {

struct Cell {
    uint32_t hash;
    uint32_t key; // 0: empty
};

bool Insert(tmk::DoublingCells<Cell>& cells, size_t& used, uint32_t key, uint32_t hash) {
    if ((used + 1) * 2 > cells.size() &&
        !cells.Grow(
            1024, [](const Cell& c) { return c.hash; }, [](const Cell& c) { return c.key != 0; }))
        return false;
    size_t mask = cells.size() - 1;
    size_t i = hash & mask;
    while (cells[i].key)
        i = (i + 1) & mask;
    cells[i] = {hash, key};
    ++used;
    return true;
}

bool Found(const tmk::DoublingCells<Cell>& cells, uint32_t key, uint32_t hash) {
    size_t mask = cells.size() - 1;
    for (size_t i = hash & mask; cells[i].key; i = (i + 1) & mask)
        if (cells[i].key == key) return true;
    return false;
}

TEST(DoublingCells, EveryCellIsFoundAfterEachDoubling) {
    // Hashes that crowd the last cells of every size (their cluster wraps to the start), others spread
    // out; 140,000 cells of 8 bytes take 262,144 cells (2 MiB), where they are copied instead of moved.
    tmk::DoublingCells<Cell> cells;
    size_t used = 0;
    std::set<size_t> sizes;
    const uint32_t kCount = 140000;
    auto hashOf = [](uint32_t key) { return key % 100 == 0 ? 0xFFFFFFFFu - (key % 7) : key * 2654435761u; };
    for (uint32_t key = 1; key <= kCount; ++key) {
        ASSERT_TRUE(Insert(cells, used, key, hashOf(key)));
        if (sizes.insert(cells.size()).second) {
            // Just doubled: every key so far is where a probe finds it.
            for (uint32_t k = 1; k <= key; ++k)
                ASSERT_TRUE(Found(cells, k, hashOf(k))) << k << " of " << key << " in " << cells.size();
        }
    }
    EXPECT_GE(cells.size() * sizeof(Cell), size_t{2} << 20);
    size_t full = 0;
    for (size_t i = 0; i < cells.size(); ++i)
        full += cells[i].key != 0;
    EXPECT_EQ(full, kCount);
    for (uint32_t k = 1; k <= kCount; ++k)
        ASSERT_TRUE(Found(cells, k, hashOf(k))) << k;
}

} // namespace
