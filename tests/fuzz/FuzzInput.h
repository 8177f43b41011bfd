#pragma once
// Cutting a fuzzer's bytes into the pieces a target needs: texts up to a separator byte, small numbers.

#include <QString>
#include <cstddef>
#include <cstdint>

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    // The next byte, 0 once the input is used up.
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // The bytes up to the next 0xFF (or the end) as UTF-8.
    QString text() {
        const size_t start = pos_;
        while (pos_ < size_ && data_[pos_] != 0xFF)
            ++pos_;
        const QString s = QString::fromUtf8(reinterpret_cast<const char*>(data_ + start), qsizetype(pos_ - start));
        if (pos_ < size_) ++pos_;
        return s;
    }
    // Everything left, as UTF-8.
    QString rest() {
        const QString s = QString::fromUtf8(reinterpret_cast<const char*>(data_ + pos_), qsizetype(size_ - pos_));
        pos_ = size_;
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// A broken promise stops the run with the input that broke it.
#define FUZZ_CHECK(cond, what)                                                                                         \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            fprintf(stderr, "fuzz check failed: %s\n", what);                                                          \
            abort();                                                                                                   \
        }                                                                                                              \
    } while (0)
