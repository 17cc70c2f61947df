/* Thumb-state half of the demo: calls the ARM sieve and a Fibonacci loop and writes a line of text;
   main returns the text's address. */
#include "../common/guest.h"

u32 sieve_primes(u32 limit, u32* sum);

static char message[96];

static char* put_text(char* out, const char* text) {
    while (*text) *out++ = *text++;
    return out;
}

static char* put_decimal(char* out, u32 value) {
    char digits[12];
    int n = 0;
    do {
        digits[n++] = (char)('0' + value % 10);
        value /= 10;
    } while (value);
    while (n) *out++ = digits[--n];
    return out;
}

static u32 fibonacci(u32 n) {
    u32 a = 0, b = 1;
    while (n--) {
        u32 next = a + b;
        a = b;
        b = next;
    }
    return a;
}

int main(void) {
    u32 sum = 0;
    const u32 count = sieve_primes(2000, &sum);
    char* out = put_text(message, "primes below 2000: ");
    out = put_decimal(out, count);
    out = put_text(out, " (sum ");
    out = put_decimal(out, sum);
    out = put_text(out, "), fib(40) = ");
    out = put_decimal(out, fibonacci(40));
    *out = 0;
    return (int)(u32)message;
}
