#include "render/scratch_stash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace parsurf {
namespace {

// Scratch of a type no other test uses, so that the stash starts empty.
struct Cell {
  std::uint64_t value;
};

// A vector given back is taken again with its memory; at most kKept are
// kept, empty ones and those over kMostBytes never are.
TEST(ScratchStash, KeepsFewSmallVectorsForTheNextRun) {
  using Stash = ScratchStash<Cell>;
  EXPECT_EQ(Stash::Take().capacity(), 0u);

  std::vector<Cell> small(1000);
  const Cell* memory = small.data();
  Stash::Give(std::move(small));
  const std::vector<Cell> taken = Stash::Take();
  EXPECT_EQ(taken.data(), memory);
  EXPECT_EQ(Stash::Take().capacity(), 0u);

  Stash::Give(std::vector<Cell>());
  Stash::Give(std::vector<Cell>(Stash::kMostBytes / sizeof(Cell) + 1));
  EXPECT_EQ(Stash::Take().capacity(), 0u);

  for (std::size_t i = 0; i < Stash::kKept + 2; ++i) Stash::Give(std::vector<Cell>(10));
  std::size_t kept = 0;
  while (Stash::Take().capacity() != 0) ++kept;
  EXPECT_EQ(kept, Stash::kKept);
}

}  // namespace
}  // namespace parsurf
