#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define VARNIC_HEAP_FROM_ASAN
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARNIC_HEAP_FROM_ASAN
#endif
#endif

#ifdef VARNIC_HEAP_FROM_ASAN
// AddressSanitizer's public count of the bytes its allocator hands out (gcc on Debian ships
// no header that declares it). The runtime gives the name.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

// The bytes that the program's live heap blocks hold now, as the allocator counts them: for a
// test of what an operation keeps in memory (read before and while it runs). Under
// AddressSanitizer its allocator's count, else glibc's.
inline std::size_t heapBytesInUse()
{
#ifdef VARNIC_HEAP_FROM_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}
