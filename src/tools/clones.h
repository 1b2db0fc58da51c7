// Loops left to the compiler's vectorisation: built at -O3 (GCC vectorises little at -O2) and,
// on x86, in two builds, one for processors with AVX2, chosen when the program loads. Not under
// the sanitizers: the choice runs before their runtime is ready.
#pragma once

#if (defined(__x86_64__) || defined(__i386__)) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__SANITIZE_THREAD__)
#define KOLVANE_CLONES __attribute__((target_clones("avx2", "default"), optimize("O3")))
#elif !defined(__clang__)
#define KOLVANE_CLONES __attribute__((optimize("O3")))
#else
#define KOLVANE_CLONES
#endif
