// The processor's paths, asked once.
#include "tools/processor.h"

// Asks for the widest instructions first and keeps the answer in a static, so later calls test
// nothing.
t_Path t_ProcessorPath() {
#ifdef KOLVANE_X86
  static const t_Path best = [] {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return t_PathAvx2;
    if (__builtin_cpu_supports("ssse3")) return t_PathSsse3;
    return t_PathPlain;
  }();
  return best;
#else
  return t_PathPlain;
#endif
}
