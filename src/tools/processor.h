// The processor's paths: which vector instructions the runtime's loops may use, asked once.
// Every choice of a path goes through t_ProcessorPath: the hand-written kernels, and the loops
// left to the compiler's vectorisation, which are built once plain and once for AVX2
// (KOLVANE_PLAIN_LOOPS, KOLVANE_AVX2_LOOPS) and called by it. So the sanitizer and clang builds
// run the same choice as the release build, and a test can run every path its processor has.
#pragma once

// In order: a processor that runs a path runs every one before it.
enum t_Path : int { t_PathPlain = 0, t_PathSsse3 = 1, t_PathAvx2 = 2 };

// The best path of this processor; t_PathPlain on processors other than x86.
t_Path t_ProcessorPath();

#if defined(__x86_64__) || defined(__i386__)
#define KOLVANE_X86 1
#endif

// Loops left to the compiler are built at -O3, where GCC vectorises them (clang does at -O2).
#if defined(__clang__)
#define KOLVANE_PLAIN_LOOPS __attribute__((noinline))
#define KOLVANE_AVX2_LOOPS __attribute__((noinline, target("avx2")))
#else
#define KOLVANE_PLAIN_LOOPS __attribute__((noinline, optimize("O3")))
#define KOLVANE_AVX2_LOOPS __attribute__((noinline, optimize("O3"), target("avx2")))
#endif
