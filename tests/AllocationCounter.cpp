#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

// Under AddressSanitizer or ThreadSanitizer the sanitizer's own allocator must
// stay in charge, or it could no longer see a delete that does not match its new
// (or a free of what new gave): there the counters are fed by the allocator's
// hooks, which see malloc as well as new. Elsewhere the test binary replaces the
// global allocation functions with counting ones.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    #define VEXA_COUNT_THROUGH_SANITIZER_HOOKS 1
#elif defined(__has_feature)
    #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
        #define VEXA_COUNT_THROUGH_SANITIZER_HOOKS 1
    #endif
#endif

// The counters are per thread, so a test arms counting only for the thread it
// processes audio on and is not disturbed by the message thread or a news thread.
namespace
{
thread_local bool countingArmed = false;
thread_local long allocationCount = 0;
thread_local long deallocationCount = 0;

void countAllocation() noexcept
{
    if (countingArmed)
        ++allocationCount;
}

void countRelease() noexcept
{
    if (countingArmed)
        ++deallocationCount;
}
} // namespace

#if VEXA_COUNT_THROUGH_SANITIZER_HOOKS

// Declared by the sanitizer runtimes (GCC ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                           void (*) (const volatile void*));

namespace
{
void onAllocation (const volatile void*, std::size_t) { countAllocation(); }
void onRelease (const volatile void* p)
{
    if (p != nullptr)
        countRelease();
}

// Installed while the binary starts, before any test arms a counter; if the
// runtime refused them, the counter's own test sees no allocations and fails.
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onAllocation, onRelease);
} // namespace

#else

namespace
{
void* allocate (std::size_t size)
{
    countAllocation();

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    countAllocation();

    const auto align = static_cast<std::size_t> (alignment);
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;

    if (auto* p = std::aligned_alloc (align, rounded))
        return p;

    throw std::bad_alloc();
}

void release (void* p) noexcept
{
    if (p == nullptr)
        return;

    countRelease();
    std::free (p);
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}

void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try { return allocateAligned (size, a); } catch (...) { return nullptr; }
}

void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try { return allocateAligned (size, a); } catch (...) { return nullptr; }
}

void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }

#endif

namespace testing_helpers
{
ScopedAllocationCounter::ScopedAllocationCounter() noexcept
    : allocationsAtStart (allocationCount),
      deallocationsAtStart (deallocationCount),
      wasArmed (countingArmed)
{
    countingArmed = true;
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    countingArmed = wasArmed;
}

long ScopedAllocationCounter::getAllocations() const noexcept
{
    return allocationCount - allocationsAtStart;
}

long ScopedAllocationCounter::getDeallocations() const noexcept
{
    return deallocationCount - deallocationsAtStart;
}
} // namespace testing_helpers
