#pragma once
// Copying and comparing the short values a list keeps: names, addresses, dates, a few dozen bytes each, tens of
// thousands at a fill. The C library's routines for a length known only at run time are made for long blocks; on
// these a list's fill spent twice as long in them as it does in the ones here. These move the bytes in words of fixed
// size, which the compiler makes single moves, and never read or write past either end.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace shortbytes {

template <typename Word> inline Word load(const char* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

template <typename Word> inline void store(char* p, Word w) {
    std::memcpy(p, &w, sizeof w);
}

struct Block {
    std::uint64_t low, high;
};

// n bytes from from to to; the two do not overlap.
inline void copy(char* to, const char* from, std::size_t n) {
    if (n >= 16) {
        // The last block may overlap the one before it: it is the same bytes written twice.
        for (std::size_t i = 0; i + 16 < n; i += 16)
            store(to + i, load<Block>(from + i));
        store(to + n - 16, load<Block>(from + n - 16));
    } else if (n >= 8) {
        store(to, load<std::uint64_t>(from));
        store(to + n - 8, load<std::uint64_t>(from + n - 8));
    } else if (n >= 4) {
        store(to, load<std::uint32_t>(from));
        store(to + n - 4, load<std::uint32_t>(from + n - 4));
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

// Whether the n bytes at a and at b are the same.
inline bool same(const char* a, const char* b, std::size_t n) {
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8)
            if (load<std::uint64_t>(a + i) != load<std::uint64_t>(b + i)) return false;
        return load<std::uint64_t>(a + n - 8) == load<std::uint64_t>(b + n - 8);
    }
    if (n >= 4)
        return load<std::uint32_t>(a) == load<std::uint32_t>(b) &&
               load<std::uint32_t>(a + n - 4) == load<std::uint32_t>(b + n - 4);
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The n bytes (1 to 7) at p as one word, the first of them lowest, the rest zero: what is left of a value hashed eight
// bytes at a step.
inline std::uint64_t tail(const char* p, std::size_t n) {
    if (n >= 4) {
        const std::uint64_t first = load<std::uint32_t>(p);
        const std::uint64_t last = load<std::uint32_t>(p + n - 4);
        return first | (last << (8 * (n - 4)));
    }
    std::uint64_t w = 0;
    for (std::size_t i = 0; i < n; ++i)
        w |= std::uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
    return w;
}

// Values one after another in one block, each found again by its place and size. Clearing keeps the room, so the
// next fill of about as many values writes into memory it has had before.
class Arena {
public:
    Arena() = default;
    Arena(Arena&&) noexcept = default;
    Arena& operator=(Arena&&) noexcept = default;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const char* data() const { return data_.get(); }
    void clear() { size_ = 0; }
    std::string_view view(std::size_t at, std::size_t n) const { return {data_.get() + at, n}; }

    // The place the bytes went to.
    std::size_t append(std::string_view bytes) {
        const std::size_t at = size_;
        if (capacity_ - size_ < bytes.size()) grow(bytes.size());
        copy(data_.get() + at, bytes.data(), bytes.size());
        size_ += bytes.size();
        return at;
    }

private:
    void grow(std::size_t more) {
        std::size_t capacity = capacity_ < 256 ? 256 : capacity_ * 2;
        while (capacity - size_ < more)
            capacity *= 2;
        std::unique_ptr<char[]> data(new char[capacity]);
        if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
        data_ = std::move(data);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace shortbytes
