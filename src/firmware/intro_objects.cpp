// The start-up intro's flying objects: each object's clock, depth, path and projection, its rotation
// and scaling parameters, its object entry while it approaches and arrives, the colours that follow
// its depth, the bounce and the colour pulse once it has settled; the second-stage copies of the
// entries and the mode clear of the fade-out.
#include "firmware/intro_objects.h"

#include "firmware/firmware_common.h"

namespace tovaquarn::firmware {
namespace {

constexpr uint32_t kObjectPath = 0x0738;
constexpr uint32_t kProjectObject = 0x0768;
constexpr uint32_t kObjAffineFromThumb = 0x3730;
constexpr uint32_t kBlendPalette = 0x07BC;
constexpr uint32_t kDivideReversedFromThumb = 0x3720;
constexpr uint32_t kAbsoluteValue = 0x039C;
constexpr uint32_t kCopyOrFill = 0x0B4C;
constexpr uint32_t kObjectMemory = 0x07000000;

int32_t s32(uint32_t v) {
    return static_cast<int32_t>(v);
}

// Item 7 of the step: the entry of an object between depth -96 and 0, from its projection.
void update_entry(uint32_t n, int32_t z) {
    const uint32_t entry = kObjectMemory + 8 * n;
    const uint32_t projection = fw_word(0x1A2A, 0x1D5C) + 20 * n;
    at(0x1A30);
    uint32_t first = load32(entry) | 0x300;
    store32(entry, first);
    int32_t dx = -64, dy = -64;
    cost(6);
    if ((z < -64 && n >= 4) || z < -75) {
        cost(4);
    } else if (z == 0) {
        first &= ~0x300u;
        at(0x1A4C);
        store32(entry, first);
        dx = -16;
        dy = -32;
        cost(5);
    } else {
        first |= 0x8000;
        at(0x1A56);
        store32(entry, first);
        const uint32_t tile = load16(fw_word(0x1A58, 0x1D64) + 8 * n + 4) & 0x3FF;
        at(0x1A5E);
        const uint32_t attribute2 = load16(entry + 4);
        store16(entry + 4, (attribute2 & 0xFC00) | ((tile + 4) & 0x3FF));
        dx = -32;
        dy = -64;
        cost(12);
    }
    at(0x1A6C);
    const int32_t screen_x = static_cast<int16_t>(load16(projection + 8));
    const int32_t screen_y = static_cast<int16_t>(load16(projection + 10));
    const uint32_t mask = fw_word(0x1A70, 0x1D68);
    first = (first & mask) | ((static_cast<uint32_t>(screen_x + dx) & 0x1FF) << 16);
    at(0x1A78);
    store32(entry, first);
    first = (first & ~0xFFu) | (static_cast<uint32_t>(screen_y + dy) & 0xFF);
    store32(entry, first);
    cost(12);
}

constexpr uint32_t kAfterPath = kIntroObjectResumes[0], kAfterProject = kIntroObjectResumes[1],
                   kAfterAffine = kIntroObjectResumes[2], kAfterBlend = kIntroObjectResumes[3],
                   kAfterPulseDivide = kIntroObjectResumes[4], kAfterAbsolute = kIntroObjectResumes[5],
                   kAfterPulseBlend = kIntroObjectResumes[6];

uint32_t clock_of(uint32_t n) {
    return fw_word(0x19C0, 0x1D54) + 4 * n;
}
uint32_t object_of(uint32_t n) {
    return fw_word(0x19C4, 0x1D58) + 16 * n;
}
uint32_t projection_of(uint32_t n) {
    return fw_word(0x1A0A, 0x1D5C) + 20 * n;
}

// Item 8: the bounce step while 63 <= t <= 97 and the colour pulse while 96 <= t <= 176.
bool settled_effects(uint32_t n, uint32_t resume) {
    switch (resume) {
    default: {
        at(0x1A8C);
        const int32_t t = s32(load32(clock_of(n)));
        const uint32_t entry = kObjectMemory + 8 * n;
        cost(3);
        if (t >= 63 && t <= 97) {
            const uint32_t table = fw_word(0x1A90, 0x1D6C);
            at(0x1A94);
            const uint32_t step = load8(table + static_cast<uint32_t>(t - 63));
            const uint32_t first = load32(entry);
            store32(entry, (first & ~0xFFu) | ((first + step) & 0xFF));
            cost(8);
        }
        if (t < 96 || t > 176) return true;
        reg(0) = 5;
        reg(1) = static_cast<uint32_t>(t - 96);
        cost(3);
        if (!call(kDivideReversedFromThumb, kAfterPulseDivide)) return false;
        [[fallthrough]];
    }
    case kAfterPulseDivide:
        reg(0) -= 8;
        cost(1);
        if (!call(kAbsoluteValue, kAfterAbsolute)) return false;
        [[fallthrough]];
    case kAfterAbsolute:
        reg(1) = reg(0) << 2;
        reg(0) = 0;
        reg(2) = 4 * (6 - n) + 1;
        cost(5);
        if (!call(kBlendPalette, kAfterPulseBlend)) return false;
        [[fallthrough]];
    case kAfterPulseBlend:
        return true;
    }
}

// The step of object n = r4 in frame r7, from `resume`.
bool object_step(uint32_t resume) {
    const uint32_t n = reg(4);
    uint32_t settled_resume = 0;
    switch (resume) {
    case 0: {
        const int32_t frame = s32(reg(7));
        const int32_t start = 5 * (6 - static_cast<int32_t>(n)) + 8;
        const uint32_t clock = clock_of(n);
        const uint32_t object = object_of(n);
        cost(8);
        if (frame >= start) {
            at(0x19CC);
            store32(clock, load32(clock) + 1);
            cost(2);
        }
        at(0x19D2);
        const uint32_t t = load32(clock);
        int32_t z = s32(load32(object + 8));
        cost(3);
        if (z >= 0) break;
        if (frame >= start) {
            z += 2;
            at(0x19E0);
            store32(object + 8, static_cast<uint32_t>(z));
            cost(2);
        }
        reg(0) = n;
        reg(1) = object;
        reg(2) = t;
        cost(3);
        if (!call(kObjectPath, kAfterPath)) return false;
        [[fallthrough]];
    }
    case kAfterPath:
        reg(0) = object_of(n);
        reg(1) = projection_of(n);
        cost(4);
        if (!call(kProjectObject, kAfterProject)) return false;
        [[fallthrough]];
    case kAfterProject:
        reg(0) = projection_of(n) + 12;
        reg(1) = fw_word(0x1A1C, 0x1D60) + 32 * n;
        reg(2) = 1;
        reg(3) = 8;
        cost(6);
        if (!call(kObjAffineFromThumb, kAfterAffine)) return false;
        [[fallthrough]];
    case kAfterAffine: {
        at(0x1A26);
        const int32_t z = s32(load32(object_of(n) + 8));
        cost(2);
        if (z > -96) update_entry(n, z);
        reg(0) = static_cast<uint32_t>((-z) >> 4) + 1;
        reg(1) = static_cast<uint32_t>((-z) & 15) * 2;
        reg(2) = 4 * (6 - n) + 1;
        cost(6);
        if (!call(kBlendPalette, kAfterBlend)) return false;
        break;
    }
    case kAfterBlend:
        break;
    default:
        settled_resume = resume;
        break;
    }
    return settled_effects(n, settled_resume);
}

} // namespace

bool intro_object_steps(uint32_t resume) {
    for (;;) {
        if (!object_step(resume)) return false;
        resume = 0;
        cost(2);
        if (reg(4) == 0) return true;
        reg(4) -= 1;
    }
}

bool intro_second_stage_effects(uint32_t resume) {
    if (resume == kIntroEntryCopyResume) {
        const uint32_t copy = kObjectMemory + 8 * (16 + reg(5));
        at(0x1B60);
        store16(copy, load16(copy) ^ 0x0C00);
        reg(5) += 1;
        cost(5);
    } else {
        const uint32_t entry9 = kObjectMemory + 8 * 9;
        at(0x1B20);
        const uint32_t mode = load32(sp() + kIntroSecondSound) == 0 ? 1u : 2u;
        uint32_t first = load32(entry9);
        first = (first & ~0x300u) | (mode << 8);
        const uint32_t mask = fw_word(0x1B30, 0x1D68);
        first = ((first + 0x40000) & ~mask) | (first & mask);
        at(0x1B3A);
        store32(entry9, first);
        reg(5) = 0;
        cost(15);
    }
    while (reg(5) < 9) {
        reg(0) = kObjectMemory + 8 * reg(5);
        reg(1) = kObjectMemory + 8 * (16 + reg(5));
        reg(2) = 3;
        cost(4);
        if (!call(kCopyOrFill, kIntroEntryCopyResume)) return false;
        const uint32_t copy = kObjectMemory + 8 * (16 + reg(5));
        at(0x1B60);
        store16(copy, load16(copy) ^ 0x0C00);
        reg(5) += 1;
        cost(5);
    }
    return true;
}

void intro_clear_object_modes() {
    for (uint32_t k = 0; k < 9; ++k) {
        const uint32_t entry = kObjectMemory + 8 * k;
        at(0x1CE4);
        store32(entry, load32(entry) & ~0x0C00u);
        cost(5);
    }
}

} // namespace tovaquarn::firmware
