// The few standard-library types that appear in the game's exported signatures, declared
// for clang's MSVC target so that their decorated names and passing rules are those of
// Microsoft's library: char_traits is a struct, allocator and basic_string are classes,
// and a string is 32 bytes (inline buffer or pointer, size, capacity).
//
// Compiled without any C++ library (-nostdinc++). Strings allocate from the game's C
// runtime (the stand-in's tagged heap) exactly as the game's operator new does, so that
// the DLL must hand them back to that allocator.
#pragma once

typedef unsigned long long size_t;

extern "C" {
void* __cdecl malloc(size_t);
void __cdecl free(void*);
void* __cdecl memcpy(void*, const void*, size_t);
}

namespace si {
// Microsoft's library aligns blocks of 4096 bytes or more to 32 bytes and keeps the
// real block pointer just in front of the aligned one.
constexpr size_t kBigAllocation = 4096;
inline void* game_allocate(size_t bytes) {
    if (bytes >= kBigAllocation) {
        const size_t block = bytes + 32 + sizeof(void*) - 1;
        char* raw = static_cast<char*>(malloc(block));
        if (!raw) return nullptr;
        size_t aligned = (reinterpret_cast<size_t>(raw) + sizeof(void*) + 31) & ~size_t(31);
        reinterpret_cast<void**>(aligned)[-1] = raw;
        return reinterpret_cast<void*>(aligned);
    }
    return malloc(bytes);
}
inline void game_deallocate(void* p, size_t bytes) {
    if (!p) return;
    if (bytes >= kBigAllocation) p = static_cast<void**>(p)[-1];
    free(p);
}
}  // namespace si

namespace std {
template <class T> struct char_traits {};
template <class T> class allocator {};

template <class T, class Traits = char_traits<T>, class Alloc = allocator<T>>
class basic_string {
public:
    static constexpr size_t kInline = 16 / sizeof(T);

    basic_string() { clear_inline(); }
    basic_string(const T* s, size_t n) { clear_inline(); assign(s, n); }
    // n units of `fill`, for text that the caller then writes through data().
    basic_string(size_t n, T fill) {
        clear_inline();
        reserve_exact(n);
        T* p = data();
        for (size_t i = 0; i < n; ++i) p[i] = fill;
        p[n] = 0;
        size_ = n;
    }
    basic_string(const basic_string& o) { clear_inline(); assign(o.data(), o.size_); }
    basic_string(basic_string&& o) {
        memcpy(this, &o, sizeof(*this));
        o.clear_inline();
    }
    basic_string& operator=(const basic_string& o) {
        if (this != &o) assign(o.data(), o.size_);
        return *this;
    }
    ~basic_string() { release(); }

    const T* data() const { return is_heap() ? u_.ptr : u_.buf; }
    T* data() { return is_heap() ? u_.ptr : u_.buf; }
    size_t size() const { return size_; }
    size_t capacity() const { return cap_; }
    bool is_heap() const { return cap_ >= kInline; }

    void reserve_exact(size_t n) {
        if (n < kInline) return;
        T* p = static_cast<T*>(si::game_allocate((n + 1) * sizeof(T)));
        release();
        u_.ptr = p;
        cap_ = n;
        p[0] = 0;
    }

    void assign(const T* s, size_t n) {
        if (n >= kInline) {
            T* p = static_cast<T*>(si::game_allocate((n + 1) * sizeof(T)));
            memcpy(p, s, n * sizeof(T));
            p[n] = 0;
            release();
            u_.ptr = p;
            cap_ = n;
        } else {
            T tmp[kInline];
            memcpy(tmp, s, n * sizeof(T));
            release();
            memcpy(u_.buf, tmp, n * sizeof(T));
            cap_ = kInline - 1;
        }
        size_ = n;
        data()[n] = 0;
    }

private:
    void clear_inline() {
        u_.buf[0] = 0;
        size_ = 0;
        cap_ = kInline - 1;
    }
    void release() {
        if (is_heap()) si::game_deallocate(u_.ptr, (cap_ + 1) * sizeof(T));
        clear_inline();
    }
    union {
        T buf[kInline];
        T* ptr;
    } u_;
    size_t size_;
    size_t cap_;
};

typedef basic_string<char> string;

template <class A, class B> struct pair {
    A first;
    B second;
};
}  // namespace std

namespace mem {
// The game's containers: a vector is three pointers (first, end of elements, end of storage).
template <class T> class vector {
public:
    T* first = nullptr;
    T* last = nullptr;
    T* end = nullptr;
};
// A map is the library's red-black tree: a pointer to its sentinel node, then the element count.
template <class K, class V> class map {
public:
    void* head = nullptr;
    size_t count = 0;
};
template <class K> class hash {};
template <class K, class V, class H = hash<K>> class hash_map {
public:
    void* opaque[8] = {};
};
}  // namespace mem

static_assert(sizeof(std::string) == 32, "game string layout");
static_assert(sizeof(std::basic_string<unsigned short>) == 32, "game wide string layout");
static_assert(sizeof(mem::vector<int>) == 24, "game vector layout");
