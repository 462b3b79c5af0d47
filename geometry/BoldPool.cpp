#include "BoldPool.h"

#include <algorithm>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define BOLD_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BOLD_POOL_OFF 1
#endif
#endif

#ifdef BOLD_POOL_OFF

void* CBoldPool::Allocate(std::size_t size) { return ::operator new(size); }
void CBoldPool::Free(void* p, std::size_t) noexcept { ::operator delete(p); }

#else

namespace {

// Blocks are multiples of 8 bytes: the objects hold doubles and pointers.
constexpr std::size_t kGrain = 8;
constexpr std::size_t kLargest = 256;  // larger blocks come from the general allocator
constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::size_t kChunk = 1024 * 1024;
// What an idle pool keeps for the next run of the engine (bold text is
// thickened again at every keystroke); the rest goes back.
constexpr std::size_t kKeptChunks = 4;

struct FreeBlock {
    FreeBlock* next;
};

// One thread's pools: a free list per block size, carved from chunks shared
// by all sizes.
class ThreadPools {
public:
    ~ThreadPools() { Release(true); }

    void* Allocate(std::size_t size)
    {
        const std::size_t k = (size + kGrain - 1) / kGrain - 1;
        FreeBlock*& head = m_free[k];
        void* p;
        if (head != nullptr) {
            p = head;
            head = head->next;
        } else {
            p = Carve((k + 1) * kGrain);
        }
        ++m_live;
        return p;
    }

    void Free(void* p, std::size_t size) noexcept
    {
        const std::size_t k = (size + kGrain - 1) / kGrain - 1;
        auto* block = static_cast<FreeBlock*>(p);
        block->next = m_free[k];
        m_free[k] = block;
        if (--m_live == 0) Release(false);
    }

private:
    void* Carve(std::size_t bytes)
    {
        if (m_current == m_chunks.size() || m_used + bytes > kChunk) {
            if (m_current < m_chunks.size()) ++m_current;
            if (m_current == m_chunks.size()) {
                m_chunks.reserve(m_chunks.size() + 1);
                m_chunks.push_back(::operator new(kChunk));
            }
            m_used = 0;
        }
        void* p = static_cast<char*>(m_chunks[m_current]) + m_used;
        m_used += bytes;
        return p;
    }

    // Nothing is alive any more: all blocks are free again. A few chunks
    // stay for the next run, the others go back.
    void Release(bool all) noexcept
    {
        std::fill(std::begin(m_free), std::end(m_free), nullptr);
        const std::size_t keep = all ? 0 : std::min(m_chunks.size(), kKeptChunks);
        for (std::size_t i = keep; i < m_chunks.size(); ++i) ::operator delete(m_chunks[i]);
        m_chunks.resize(keep);
        m_current = 0;
        m_used = 0;
    }

    FreeBlock* m_free[kClasses] = {};
    std::vector<void*> m_chunks;
    std::size_t m_current = 0;  // the chunk blocks are carved from
    std::size_t m_used = 0;     // bytes of it carved so far
    std::size_t m_live = 0;
};

// The pools of this thread. Reaching a thread-local object with a
// destructor checks that it is made each time; the plain pointer spares
// the engine that check on every object it makes and drops.
thread_local ThreadPools* t_pools = nullptr;

ThreadPools& Pools()
{
    if (t_pools != nullptr) return *t_pools;
    thread_local ThreadPools pools;
    t_pools = &pools;
    return pools;
}

}  // namespace

void* CBoldPool::Allocate(std::size_t size)
{
    if (size == 0 || size > kLargest) return ::operator new(size);
    return Pools().Allocate(size);
}

void CBoldPool::Free(void* p, std::size_t size) noexcept
{
    if (p == nullptr) return;
    if (size == 0 || size > kLargest) {
        ::operator delete(p);
        return;
    }
    Pools().Free(p, size);
}

#endif
