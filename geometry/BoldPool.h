// Pooled allocation of the offset engine's small objects and list nodes.
#pragma once

#include <cstddef>
#include <new>

// The offset engine makes and drops a great many small objects (sides,
// pieces, crossing points and the nodes of their lists), one at a time. They
// come from per-thread pools of blocks of one size instead of from the
// general allocator; a pool gives its memory back once none of its objects
// is alive any more. An object must be freed on the thread that made it
// (the engine runs on one thread). Sanitizer builds use the general
// allocator, so that its checks see every object.
class CBoldPool {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* p, std::size_t size) noexcept;
};

// A standard allocator over the pools, for the engine's lists. All
// instances are interchangeable, so lists can splice nodes between them.
template <class T>
struct CBoldAllocator {
    using value_type = T;

    CBoldAllocator() noexcept = default;
    template <class U>
    CBoldAllocator(const CBoldAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(CBoldPool::Allocate(sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n != 1) {
            ::operator delete(p);
            return;
        }
        CBoldPool::Free(p, sizeof(T));
    }

    template <class U>
    bool operator==(const CBoldAllocator<U>&) const noexcept
    {
        return true;
    }
};

// Class-wide operator new and delete through the pools.
#define BOLD_POOLED(cls)                                                                   \
public:                                                                                    \
    static void* operator new(std::size_t size) { return CBoldPool::Allocate(size); }     \
    static void operator delete(void* p, std::size_t size) noexcept { CBoldPool::Free(p, size); }
