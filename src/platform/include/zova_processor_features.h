// What the processor the program runs on offers beyond what the code is
// compiled for, asked once: the code paths built for a wider instruction set
// are taken only where it is there.
#pragma once

namespace zova {

// Whether the processor runs AVX2. Always false where the compiler cannot
// ask (other processors, other compilers): those builds have no AVX2 paths.
inline bool ProcessorHasAvx2() {
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
#else
    return false;
#endif
}

}  // namespace zova
