/* ALU- and load-heavy workload: table CRC-32, insertion sort, a small matrix product, divisions, 64-bit
   products, a switch and a string scan; returns a checksum of all results so any wrong instruction shows in r0. */
#include "../common/guest.h"

#define DATA_WORDS 256

static u32 crc_table[256];
static u32 data[DATA_WORDS];
static u16 halves[64];
static s32 matrix_a[8][8], matrix_b[8][8], matrix_c[8][8];
static const char text[] = "the quick brown fox jumps over the lazy dog; THE QUICK BROWN FOX 0123456789";

static void build_crc_table(void) {
    for (u32 i = 0; i < 256; ++i) {
        u32 c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        crc_table[i] = c;
    }
}

static u32 crc32(const u8* p, u32 n) {
    u32 c = 0xFFFFFFFFu;
    while (n--) c = crc_table[(c ^ *p++) & 0xFF] ^ (c >> 8);
    return ~c;
}

static void fill(u32 seed) {
    u32 x = seed;
    for (int i = 0; i < DATA_WORDS; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        data[i] = x;
    }
    for (int i = 0; i < 64; ++i) halves[i] = (u16)(data[i] >> 7);
}

static void sort(u32* a, int n) {
    for (int i = 1; i < n; ++i) {
        u32 v = a[i];
        int j = i - 1;
        while (j >= 0 && a[j] > v) {
            a[j + 1] = a[j];
            --j;
        }
        a[j + 1] = v;
    }
}

static s32 matmul(void) {
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            matrix_a[i][j] = (s32)(data[i * 8 + j] & 0xFFFF) - 0x8000;
            matrix_b[i][j] = (s32)(data[64 + i * 8 + j] >> 20) - 2048;
        }
    s32 trace = 0;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            s32 sum = 0;
            for (int k = 0; k < 8; ++k) sum += matrix_a[i][k] * matrix_b[k][j];
            matrix_c[i][j] = sum;
            if (i == j) trace += sum;
        }
    return trace;
}

static u32 divisions(void) {
    u32 acc = 0;
    for (int i = 1; i < 40; ++i) {
        acc += data[i] / (u32)(i * 7 + 3);
        acc ^= (u32)((s32)data[i + 40] / (s32)(i * 4 - 82)); /* even, never 0 or -1 */
        acc += data[i] % 1000u;
    }
    return acc;
}

static u32 scan_text(void) {
    u32 letters = 0, upper = 0, digits = 0, words = 1;
    for (const char* p = text; *p; ++p) {
        char ch = *p;
        if (ch >= 'a' && ch <= 'z') ++letters;
        else if (ch >= 'A' && ch <= 'Z') ++upper;
        else if (ch >= '0' && ch <= '9') ++digits;
        else if (ch == ' ') ++words;
    }
    return letters | (upper << 8) | (digits << 16) | (words << 24);
}

static u32 halfword_mix(void) {
    s32 acc = 0;
    for (int i = 0; i < 64; ++i) acc += (s16)halves[i] - (s32)(signed char)(halves[i] & 0xFF);
    return (u32)acc;
}

static u32 wide_math(void) {
    unsigned long long acc = 0x0123456789ABCDEFull;
    unsigned long long signed_sum = 12345; /* sums of signed products, wrapping */
    for (int i = 0; i < 32; ++i) {
        acc += (unsigned long long)data[i] * data[i + 32];
        signed_sum += (unsigned long long)((long long)(s32)data[i + 64] * (s32)data[i + 96]);
        acc ^= acc >> 7;
    }
    return (u32)(acc ^ (acc >> 32)) + (u32)(signed_sum ^ (signed_sum >> 32));
}

static u32 classify(u32 v) {
    switch (v % 9) {
    case 0: return v * 3;
    case 1: return v >> 3;
    case 2: return v ^ 0x5A5A5A5Au;
    case 3: return v + 77;
    case 4: return ~v;
    case 5: return v << 2;
    case 6: return v - 1000;
    case 7: return v & 0xFFFF;
    default: return v | 1;
    }
}

int main(void) {
    build_crc_table();
    u32 check = 0;
    for (u32 round = 0; round < 3; ++round) {
        fill(0x12345678u + round * 0x9E3779B9u);
        check = check * 31 + crc32((const u8*)data, sizeof data);
        check = check * 31 + (u32)matmul();
        check = check * 31 + divisions();
        check = check * 31 + halfword_mix();
        sort(data, 96);
        check = check * 31 + data[0] + data[47] + data[95];
        check = check * 31 + scan_text();
        check = check * 31 + wide_math();
        for (int i = 0; i < 48; ++i) check += classify(data[i]);
    }
    return (int)check;
}
