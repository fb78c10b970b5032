#pragma once

#include <cstdint>

namespace artwork {

// A tiny xorshift generator of our own so that the noise in the pictures is identical on every
// run and every standard library; std::rand and <random> distributions are not portable.
class Xorshift32 {
public:
    explicit Xorshift32(std::uint32_t seed)
        : state_(seed == 0 ? 0x9e3779b9u : seed) {}

    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

    // Uniform in [0, 1), built from the top 24 bits so it is exact in a double.
    double unit() { return static_cast<double>(next() >> 8) / 16777216.0; }

    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }

private:
    std::uint32_t state_;
};

} // namespace artwork
