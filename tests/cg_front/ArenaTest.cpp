// The syntax-tree arena: allocation across blocks and rewinding to a mark.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ast/Arena.h"

using cgfx::Arena;

namespace {

constexpr std::size_t kChunk = 16 * 1024;

// Allocates `count` chunks and fills each, so that a chunk handed out twice
// at once would show as overwritten data.
std::vector<char*> fillChunks(Arena& arena, int count, char fill)
{
    std::vector<char*> chunks;
    for (int i = 0; i < count; ++i) {
        char* p = static_cast<char*>(arena.allocate(kChunk, 16));
        std::memset(p, fill, kChunk);
        chunks.push_back(p);
    }
    return chunks;
}

}  // namespace

// A rewind that spans several blocks gives the same memory back in the same
// order: the blocks past the mark are reused, not replaced.
TEST(Arena, RewindAcrossBlocksReusesTheSameMemory)
{
    Arena arena;
    char* kept = static_cast<char*>(arena.allocate(1024, 16));
    std::memset(kept, 'k', 1024);
    const Arena::Mark mark = arena.mark();
    const std::vector<char*> first = fillChunks(arena, 20, 'a');  // 320 KB: past the 64 KB first block
    arena.rewind(mark);
    const std::vector<char*> second = fillChunks(arena, 20, 'b');
    EXPECT_EQ(first, second);
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(kept[i], 'k') << "memory before the mark stays";
}

TEST(Arena, RewindToBeforeTheFirstBlock)
{
    Arena arena;
    const Arena::Mark empty = arena.mark();
    const std::vector<char*> first = fillChunks(arena, 3, 'a');
    arena.rewind(empty);
    const std::vector<char*> second = fillChunks(arena, 3, 'b');
    EXPECT_EQ(first, second);
}

// After a rewind, a request bigger than the blocks kept past the mark gets
// a block of its own; later requests still find room.
TEST(Arena, RequestLargerThanTheKeptBlocks)
{
    Arena arena;
    const Arena::Mark empty = arena.mark();
    fillChunks(arena, 10, 'a');
    arena.rewind(empty);
    const std::size_t big = 1024 * 1024;
    char* p = static_cast<char*>(arena.allocate(big, 16));
    std::memset(p, 'b', big);
    const std::vector<char*> after = fillChunks(arena, 10, 'c');
    for (char* chunk : after) EXPECT_TRUE(chunk + kChunk <= p || chunk >= p + big) << "no overlap";
    EXPECT_EQ(p[0], 'b');
    EXPECT_EQ(p[big - 1], 'b');
}
