// Claims the checked build (KOLVANE_CHECKS, set with the sanitizers) tests where they are made.
// A failed claim writes one line naming the function and the claim, then aborts.
#pragma once

#if defined(KOLVANE_CHECKS)
[[noreturn, gnu::cold]] void t_CheckFailed(const char* where, const char* claim);
#define KOLVANE_CHECK(claim) ((claim) ? void(0) : t_CheckFailed(__func__, #claim))
#else
#define KOLVANE_CHECK(claim) void(0)
#endif
