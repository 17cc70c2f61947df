// The energy display: the digits of the maximum and of the current energy compared with their caches
// through fourteen division calls; the tens and ones tiles rewritten when those digits change; on any
// change the low-energy flag and the whole tank display (two rows of ten, full and empty tanks).
#include <span>

#include "game/hud/hud_common.h"

namespace tovaquarn::game {

using namespace hud;

namespace {

constexpr uint32_t kEquipmentWord = 0x08071DB0, kMaxDigitsWord = 0x08071DB4, kDigitsWord = 0x08071DB8;
constexpr uint32_t kDigitBlockWord = 0x08071DBC, kDigitGraphicWord = 0x08071DC0,
                   kDigitControlWord = 0x08071DC8, kTensTileWord = 0x08071DC4, kOnesTileWord = 0x08071DCC;

struct Transfer {
    uint32_t block, source, destination, control;
};
void run(const Transfer& t) {
    dma_words(t.block, t.source, t.destination, t.control);
}

// The pair tile of an odd tank count: the one-full tile when no tank follows, else the
// one-full-one-empty tile; then the span of the even count below it (0: none).
struct OddCase {
    Transfer one_full, full_then_empty;
    uint32_t span_count;
};
constexpr Transfer kSpan[21] = {
    {},
    {},
    {0x08071F88, 0x08071F98, 0x08071F9C, 0x08071F94},
    {},
    {0x08071FD4, 0x08071FE4, 0x08071FE8, 0x08071FEC},
    {},
    {0x08072024, 0x08072034, 0x08072038, 0x0807203C},
    {},
    {0x08072074, 0x08072084, 0x08072088, 0x0807208C},
    {},
    {},
    {},
    {0x08072108, 0x08072118, 0x0807211C, 0x08072114},
    {},
    {0x08072154, 0x08072164, 0x08072168, 0x0807216C},
    {},
    {0x080721A4, 0x080721B4, 0x080721B8, 0x080721BC},
    {},
    {0x080721F4, 0x08072204, 0x08072208, 0x0807220C},
    {},
    {0x0807222C, 0x08072230, 0x08072234, 0x08072238},
};
constexpr OddCase kOdd[10] = {
    {{0x08071F44, 0x08071F48, 0x08071F4C, 0x08071F50}, {0x08071F24, 0x08071F28, 0x08071F2C, 0x08071F30}, 0},
    {{0x08071F88, 0x08071F8C, 0x08071F90, 0x08071F94}, {0x08071F60, 0x08071F64, 0x08071F90, 0x08071F94}, 2},
    {{0x08071FD4, 0x08071FD8, 0x08071FDC, 0x08071FE0}, {0x08071FAC, 0x08071FB0, 0x08071FDC, 0x08071FE0}, 4},
    {{0x08072024, 0x08072028, 0x0807202C, 0x08072030}, {0x08071FFC, 0x08072000, 0x0807202C, 0x08072030}, 6},
    {{0x08072074, 0x08072078, 0x0807207C, 0x08072080}, {0x0807204C, 0x08072050, 0x0807207C, 0x08072080}, 8},
    {{0x080720C4, 0x080720C8, 0x080720CC, 0x080720D0}, {0x080720A4, 0x080720A8, 0x080720AC, 0x080720B0}, 0},
    {{0x08072108, 0x0807210C, 0x08072110, 0x08072114}, {0x080720E0, 0x080720E4, 0x08072110, 0x08072114}, 12},
    {{0x08072154, 0x08072158, 0x0807215C, 0x08072160}, {0x0807212C, 0x08072130, 0x0807215C, 0x08072160}, 14},
    {{0x080721A4, 0x080721A8, 0x080721AC, 0x080721B0}, {0x0807217C, 0x08072180, 0x080721AC, 0x080721B0}, 16},
    {{0x080721F4, 0x080721F8, 0x080721FC, 0x08072200}, {0x080721CC, 0x080721D0, 0x080721FC, 0x08072200}, 18},
};

// The two tank rows by the count of tanks.
void tank_rows(uint32_t tanks) {
    if (tanks >= 10) {
        const uint32_t block = pool_word(0x08071DFC);
        const uint32_t control = pool_word(0x08071E08);
        const uint32_t row1_source = pool_word(0x08071E00);
        dma_start(block, row1_source, pool_word(0x08071E04), control);
        uint32_t row2_source = 0;
        cost(3);
        if (tanks == 10) {
            row2_source = row1_source + pool_word(0x08071E20);
        } else {
            row2_source = row1_source + pool_word(0x08071E0C) + (tanks - 10) * 256;
        }
        dma_start(block, row2_source, pool_word(0x08071E24), control);
    } else if (tanks >= 1) {
        const uint32_t block = pool_word(0x08071E4C);
        const uint32_t control = pool_word(0x08071E58);
        const uint32_t image0 = pool_word(0x08071E50);
        dma_start(block, image0, pool_word(0x08071E54), control);
        dma_start(block, image0 + tanks * 256, pool_word(0x08071E5C), control);
    } else {
        const uint32_t block = pool_word(0x08071EA4);
        const uint32_t control = pool_word(0x08071EB0);
        const uint32_t image0 = pool_word(0x08071EA8);
        dma_start(block, image0, pool_word(0x08071EAC), control);
        dma_start(block, image0, pool_word(0x08071EB4), control);
    }
}

// The full tanks: the whole of row 1 from ten, then the case of the count.
void full_tanks(uint32_t full, uint32_t tanks) {
    cost(2);
    if (full >= 10) {
        const uint32_t block = pool_word(0x08071EA4);
        const uint32_t control = pool_word(0x08071EB0);
        dma_start(block, pool_word(0x08071EB8), pool_word(0x08071EB4), control);
    }
    cost(2);
    if (full - 1 > 19) return;
    if (full & 1) {
        const OddCase& c = kOdd[full / 2];
        run(tanks > full ? c.full_then_empty : c.one_full);
        if (c.span_count != 0) run(kSpan[c.span_count]);
    } else if (full != 10) {
        run(kSpan[full]);
    }
}

// Registers across the calls: r4 the step (0-13), r5 the change count, r6 the tank counts (maximum
// in bits 0-7, current in bits 8-15), r7 the value (bits 0-15) and the last quotient (bits 16-23).
// Steps 0-6 work on the maximum, 7-13 on the current energy, each: value / 1000, that mod 10
// (thousands), value / 100, that mod 10 (hundreds), value / 10, that mod 10 (tens), value mod 10.
constexpr uint32_t kTarget[7] = {kScDivideUnsigned, kScModuloUnsigned, kScDivideUnsigned, kScModuloUnsigned,
                                 kScDivideUnsigned, kScModuloUnsigned, kScModuloUnsigned};
constexpr uint32_t kDivisor[7] = {1000, 10, 100, 10, 10, 10, 10};
constexpr uint32_t kDigitByte[7] = {0, 3, 0, 2, 0, 1, 0};

void load_value(uint32_t step) {
    const uint32_t equipment = pool_word(kEquipmentWord);
    reg(7) = load16(equipment + (step < 7 ? 2 : 0));
    cost(2);
}

// A changed tens or ones digit of the current energy rewrites its tile.
void digit_tile(uint32_t digit, uint32_t tile_word) {
    const uint32_t block = pool_word(kDigitBlockWord);
    const uint32_t source = pool_word(kDigitGraphicWord) + digit * 32;
    const uint32_t destination = pool_word(tile_word);
    const uint32_t control = pool_word(kDigitControlWord);
    dma_start(block, source, destination, control);
}

} // namespace

void gf_HudDrawEnergy() {
    const std::span<const ResumeLabel> list = kResumeEnergyList;
    const uint32_t label = label_of(list, kHudDrawEnergy);
    if (label == kResumeMod) return;
    if (label != 0) {
        reg(4) = label - 1;
        goto after_call;
    }
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    reg(4) = 0;
    reg(5) = 0;
    reg(6) = 0;
    cost(3);
    load_value(0);
    for (;;) {
        {
            const uint32_t k = reg(4) % 7;
            reg(0) = (k == 1 || k == 3 || k == 5) ? (reg(7) >> 16) & 0xFF : reg(7) & 0xFFFF;
            reg(1) = kDivisor[k];
            cost(3);
            if (!call(kTarget[k], list[reg(4)].address)) return;
        }
    after_call : {
        const uint32_t step = reg(4), k = step % 7;
        const bool current = step >= 7;
        cost(3);
        if (k == 0 || k == 2 || k == 4) {
            reg(7) = (reg(7) & 0xFFFF) | (reg(0) & 0xFF) << 16;
            if (k == 2) reg(6) |= (reg(0) & 0xFF) << (current ? 8 : 0);
        } else {
            const uint32_t digit = reg(0) & 0xFF;
            const uint32_t cache = pool_word(current ? kDigitsWord : kMaxDigitsWord) + kDigitByte[k];
            cost(3);
            if (load8(cache) != digit) {
                store8(cache, digit);
                reg(5) = (reg(5) + 1) & 0xFF;
                if (current && k == 5) digit_tile(digit, kTensTileWord);
                if (current && k == 6) digit_tile(digit, kOnesTileWord);
            }
        }
        if (step == 13) break;
        reg(4) = step + 1;
        if (step == 6) load_value(7);
    }
    }
    cost(2);
    if (reg(5) != 0) {
        const uint32_t equipment = pool_word(kEquipmentWord);
        const uint32_t energy = load16(equipment);
        store8(equipment + 15, energy <= 29 ? 1 : 0);
        cost(3);
        tank_rows(reg(6) & 0xFF);
        full_tanks((reg(6) >> 8) & 0xFF, reg(6) & 0xFF);
    }
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), true);
}

} // namespace tovaquarn::game
