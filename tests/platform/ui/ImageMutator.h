#pragma once

#include <QByteArray>
#include <cstdint>

namespace qmtest {

// Makes damaged copies of a file for the decoder's mutation run: a few
// random edits each (bit flips, sizes and lengths overwritten with the
// numbers that break parsers, cuts, deletions, insertions, copied ranges).
// Deterministic: the same seed always gives the same mutant, on any machine.
class ImageMutator {
public:
    explicit ImageMutator(std::uint64_t seed) : state_(seed) {}

    QByteArray mutate(QByteArray bytes) {
        const int edits = 1 + static_cast<int>(below(4));
        for (int i = 0; i < edits && !bytes.isEmpty(); ++i) edit(bytes);
        return bytes;
    }

private:
    void edit(QByteArray& bytes) {
        const auto size = static_cast<std::uint64_t>(bytes.size());
        const auto at = static_cast<qsizetype>(below(size));
        switch (below(8)) {
            case 0:
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << below(8)));
                break;
            case 1:
                bytes[at] = static_cast<char>(next());
                break;
            case 2:
                overwrite(bytes, at, interesting(), 2);
                break;
            case 3:
                overwrite(bytes, at, interesting(), 4);
                break;
            case 4:
                bytes.truncate(static_cast<qsizetype>(1 + below(size)));
                break;
            case 5:
                bytes.remove(at, static_cast<qsizetype>(1 + below(16)));
                break;
            case 6: {
                QByteArray inserted;
                for (std::uint64_t n = 1 + below(16); n > 0; --n) inserted += static_cast<char>(next());
                bytes.insert(at, inserted);
                break;
            }
            default: {
                const QByteArray range =
                    bytes.mid(static_cast<qsizetype>(below(size)), static_cast<qsizetype>(1 + below(64)));
                bytes.insert(at, range);
                break;
            }
        }
    }

    // Sizes and offsets that sit on the edges parsers get wrong.
    std::uint32_t interesting() {
        static constexpr std::uint32_t values[] = {
            0,      1,      2,       0x7F,  0x80,       0xFF,       0x100,      0x3FFF,     0x7FFF,
            0x8000, 0xFFFF, 0x10000, 10000, 0x40000000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
        return values[below(std::size(values))];
    }

    void overwrite(QByteArray& bytes, qsizetype at, std::uint32_t value, int width) {
        const bool bigEndian = below(2) == 0;
        for (int i = 0; i < width && at + i < bytes.size(); ++i) {
            const int shift = 8 * (bigEndian ? width - 1 - i : i);
            bytes[at + i] = static_cast<char>(value >> shift);
        }
    }

    // splitmix64: small, fast and the same everywhere.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint64_t below(std::uint64_t n) { return n == 0 ? 0 : next() % n; }

    std::uint64_t state_;
};

}  // namespace qmtest
