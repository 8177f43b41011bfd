#pragma once
// The one source of chance for the demonstration data. The engine's sequence is fixed by the C++ standard; the
// library's distributions are not (they differ between compilers), so the helpers here are our own and one seed
// gives the same file everywhere.

#include <QString>
#include <random>
#include <vector>

class DemoRandom {
public:
    explicit DemoRandom(quint32 seed) : engine_(seed) {}

    // 0 <= result < n (0 when n <= 0).
    int below(int n) { return n <= 0 ? 0 : int((quint64(next()) * quint64(n)) >> 32); }
    // lo <= result <= hi.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // 0 <= result < 1.
    double unit() { return next() / 4294967296.0; }
    bool chance(double p) { return unit() < p; }

    template <typename T, size_t N> const T& pick(const T (&items)[N]) { return items[below(int(N))]; }

    QString digits(int n) {
        QString s(n, QLatin1Char('0'));
        for (int i = 0; i < n; ++i)
            s[i] = QLatin1Char(char('0' + below(10)));
        return s;
    }

    template <typename T> void shuffle(std::vector<T>& v) {
        for (int i = int(v.size()) - 1; i > 0; --i)
            std::swap(v[size_t(i)], v[size_t(below(i + 1))]);
    }

private:
    quint32 next() { return quint32(engine_()); }
    std::mt19937 engine_;
};
