#pragma once

// Memory hints to the kernel for the pictures' bytes. Only hints: where the
// kernel cannot take one, nothing changes but the cost.

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace varo {

// Gives `advice` (an madvise advice) for the whole pages inside
// [begin, end); the partial pages at either end hold neighbouring data and
// are left alone.
inline void adviseWholePages([[maybe_unused]] std::uintptr_t begin,
                             [[maybe_unused]] std::uintptr_t end, [[maybe_unused]] int advice) {
#if defined(__linux__)
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
    const std::uintptr_t last = end & ~(page - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, advice);
#endif
}

} // namespace varo
