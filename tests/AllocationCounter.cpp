#include "AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <new>

// Under AddressSanitizer or ThreadSanitizer the sanitizer's own allocator must
// stay in charge, or it could no longer see a delete that does not match its new
// (or a free of what new gave): there the counters are fed by the allocator's
// hooks, which see malloc as well as new. Elsewhere the test binary replaces the
// C library's allocation functions with counting ones, which new and delete use.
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

// Everything else goes through the C library's allocator: JUCE's HeapBlock and
// AudioBuffer call malloc, calloc and realloc directly, and operator new and
// delete end in malloc and free. The test binary defines these functions, so
// every library of the process calls them, and they hand on to the C library's
// own entry points.
extern "C"
{
void* __libc_malloc (std::size_t) noexcept;
void* __libc_calloc (std::size_t, std::size_t) noexcept;
void* __libc_realloc (void*, std::size_t) noexcept;
void* __libc_memalign (std::size_t, std::size_t) noexcept;
void __libc_free (void*) noexcept;

void* malloc (std::size_t size) noexcept
{
    countAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size) noexcept
{
    countAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size) noexcept
{
    countAllocation();
    return __libc_realloc (p, size);
}

void free (void* p) noexcept
{
    if (p != nullptr)
        countRelease();

    __libc_free (p);
}

void* memalign (std::size_t alignment, std::size_t size) noexcept
{
    countAllocation();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
{
    countAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
{
    // The checks the C library makes: a power of two, a multiple of a pointer's size.
    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0 || alignment == 0)
        return EINVAL;

    countAllocation();

    if (auto* p = __libc_memalign (alignment, size))
    {
        *result = p;
        return 0;
    }

    return ENOMEM;
}
}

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
