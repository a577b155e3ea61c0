#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "AllocationCounter.h"

namespace
{
// Keeps the compiler from eliding an allocation whose result is never used.
void* volatile sink = nullptr;
} // namespace

// The real-time tests rely on this harness seeing every allocation made on the
// audio thread, and nothing from other threads.
TEST (AllocationCounter, CountsThisThreadsAllocationsOnlyWhileArmed)
{
    auto before = std::make_unique<int> (1); // not counted: nothing armed

    testing_helpers::ScopedAllocationCounter counter;
    EXPECT_EQ (counter.getAllocations(), 0);

    {
        auto one = std::make_unique<int> (2);
        std::vector<float> many (1000);
        auto aligned = std::make_unique<std::max_align_t[]> (3);
        sink = one.get();
        sink = many.data();
        sink = aligned.get();
    }

    EXPECT_EQ (counter.getAllocations(), 3);
    EXPECT_EQ (counter.getDeallocations(), 3);

    const auto beforeThread = counter.getAllocations();

    std::thread other ([]
    {
        for (int i = 0; i < 100; ++i)
        {
            auto elsewhere = std::make_unique<int> (i);
            sink = elsewhere.get();
        }
    });
    other.join();

    // Starting the thread may allocate its state here; the hundred allocations on
    // the other thread are not counted.
    EXPECT_LT (counter.getAllocations() - beforeThread, 10);
    before.reset();
    EXPECT_GE (counter.getDeallocations(), 4);
}
