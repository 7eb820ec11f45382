#pragma once
// Two doubles side by side, for the trigonometry of rotations (SinCos.h,
// Atan2.h): each step is one instruction of the vector unit every x86-64 has,
// so a rotation's three angles take two passes instead of three calls.
// Pure functions: callable from any thread.

#include <cstddef>
#include <cstdint>

namespace dvhost::math::lanes {

using Lanes = double __attribute__((vector_size(16)));
using Bits = std::int64_t __attribute__((vector_size(16)));

// Lane by lane: a where the mask is set, else b.
inline Lanes select(Bits mask, Lanes a, Lanes b)
{
    return reinterpret_cast<Lanes>((mask & reinterpret_cast<Bits>(a)) | (~mask & reinterpret_cast<Bits>(b)));
}

// c[0] + z c[1] + z^2 c[2] + ..., by Horner's rule.
template <size_t N>
inline Lanes polynomial(const double (&c)[N], Lanes z)
{
    Lanes p = Lanes{} + c[N - 1];
    for (size_t i = N - 1; i-- > 0;) p = c[i] + z * p;
    return p;
}

} // namespace dvhost::math::lanes
