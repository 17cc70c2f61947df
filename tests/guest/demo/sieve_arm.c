/* ARM-state half of the demo: counts and sums the primes below a limit with a sieve. */
#include "../common/guest.h"

static u8 composite[2048];

u32 sieve_primes(u32 limit, u32* sum) {
    u32 count = 0, total = 0;
    if (limit > sizeof composite) limit = sizeof composite;
    for (u32 i = 2; i < limit; ++i) {
        if (composite[i]) continue;
        ++count;
        total += i;
        for (u32 j = i * i; j < limit; j += i) composite[j] = 1;
    }
    *sum = total;
    return count;
}
