/// @file
/// @brief An allocator for the large arrays of grid maps: memory straight from
/// the system, in 2 MB pages where it allows them, and elements that a resize
/// does not fill (the system hands out zeroed pages; a calculation overwrites them).
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

namespace zelka {

/// Blocks of at least 2 MB come from mmap with MADV_HUGEPAGE: a 20 MB map then
/// costs ten page faults instead of five thousand, and no pass to zero it.
/// Smaller blocks come from malloc. Either way the memory reads as zero.
template <class T>
struct LargePageAllocator {
  using value_type = T;
  static constexpr std::size_t Huge = std::size_t{2} << 20;

  LargePageAllocator() = default;
  template <class U>
  LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < Huge) {
      void* p = std::calloc(n == 0 ? 1 : n, sizeof(T));
      if (p == nullptr) throw std::bad_alloc();
      return static_cast<T*>(p);
    }
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    madvise(p, bytes, MADV_HUGEPAGE);
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < Huge) {
      std::free(p);
    } else {
      munmap(p, bytes);
    }
  }
  /// A resize leaves new elements as the memory holds them (zero).
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }

  template <class U>
  bool operator==(const LargePageAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace zelka
