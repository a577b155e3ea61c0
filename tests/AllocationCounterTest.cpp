#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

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

// JUCE's buffers allocate through malloc, calloc and realloc rather than new:
// the audio thread must be caught at those too, and at over-aligned new.
TEST (AllocationCounter, SeesTheCLibraryAllocatorAndAlignedNew)
{
    struct alignas (64) Wide
    {
        float lanes[16];
    };

    testing_helpers::ScopedAllocationCounter counter;

    {
        juce::HeapBlock<float> block (100);
        sink = block.get();
    }

    EXPECT_EQ (counter.getAllocations(), 1);
    EXPECT_EQ (counter.getDeallocations(), 1);

    {
        juce::AudioBuffer<float> buffer (2, 64);
        sink = buffer.getWritePointer (0);
        buffer.setSize (2, 4096);
        sink = buffer.getWritePointer (1);
    }

    EXPECT_GE (counter.getAllocations(), 1 + 2) << "the buffer and its growth";

    const auto beforeCalls = counter.getAllocations();
    auto* p = std::malloc (10);
    sink = p;
    p = std::realloc (p, 100000);
    sink = p;
    std::free (p);
    auto* zeroed = std::calloc (4, 8);
    sink = zeroed;
    std::free (zeroed);
    auto wide = std::make_unique<Wide>();
    sink = wide.get();
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (wide.get()) % 64, 0u);
    wide.reset();

    EXPECT_EQ (counter.getAllocations() - beforeCalls, 4) << "malloc, realloc, calloc and aligned new";
}
