/*
 * Measures how much of a pixel block's memory the kernel reports as resident. It calls mincore
 * over the page-aligned range that covers the block and returns the resident fraction of those
 * pages.
 */
#include "platform/testing/MappedPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qmtest {

double residentShare(const cg::PixelStorage& block) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // mincore needs a page-aligned start, so the range begins at the page holding the block's
    // first byte.
    const auto start = reinterpret_cast<std::uintptr_t>(block.data()) / page * page;
    const std::size_t length = reinterpret_cast<std::uintptr_t>(block.data()) + block.size() - start;
    // Rounds up so that a partly covered last page still gets an entry: a 5000-byte range over
    // 4096-byte pages gives 2 entries.
    std::vector<unsigned char> pages((length + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(start), length, pages.data()) != 0) return -1;
    // The low bit of each entry marks a resident page.
    return double(std::count_if(pages.begin(), pages.end(), [](unsigned char p) { return p & 1; })) / double(pages.size());
}

}  // namespace qmtest
