#pragma once

namespace testing_helpers
{
// Counts the heap allocations and releases made on the calling thread while an
// instance lives, malloc as well as new. The test binary replaces the C
// library's allocation functions with counting ones (under a sanitizer it
// counts through the sanitizer allocator's hooks instead); they count nothing unless a counter is
// alive on that thread, so every other test (and every other thread) runs as usual.
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;
    ~ScopedAllocationCounter();

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

    long getAllocations() const noexcept;
    long getDeallocations() const noexcept;

private:
    long allocationsAtStart = 0;
    long deallocationsAtStart = 0;
    bool wasArmed = false;
};
} // namespace testing_helpers
