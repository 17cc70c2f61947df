// The start of an effect type: the common entry that stops the running transfer, and the body of
// each type (line routine install, effect record set-up, the power-bomb type's display set-up).
#include "game/common/guest_routine.h"
#include "game/scanline_effects/resume_points.h"
#include "game/scanline_effects/scanline_effects.h"

namespace tovaquarn::game {

using namespace scanline;

namespace {

constexpr uint32_t kTypeWord = 0x0806EF34;   // gCurrentHazeValue
constexpr uint32_t kHazeWord = 0x0806EF38;   // gHazeInfo, as the common entry reaches it
constexpr uint32_t kJumpTableWord = 0x0806EF3C;
constexpr uint32_t kBackdrop = 0x05000000;   // palette colour 0
constexpr uint32_t kDisplayControl = 0x04000000;

constexpr uint32_t resume_address(uint32_t label) {
    for (const ResumeLabel& r : kStartResume)
        if (r.label == label) return r.address;
    return 0;
}

// A type that installs a line routine and then sets the record: its cartridge words, sizes and the
// resume point after its copy of the routine.
struct InstallType {
    uint32_t source_word, buffer_word, pointer_word;
    uint32_t bytes_per_line, table_size, destination_word;
    uint32_t label;
};
constexpr InstallType kType2{0x0806EF9C, 0x0806F038, 0x0806F03C, 2, 320, 0x0806F044, kAfterInstallShared};
constexpr InstallType kType3{0x0806EFA4, 0x0806F038, 0x0806F03C, 2, 320, 0x0806F044, kAfterInstallShared};
constexpr InstallType kType4{0x0806EFE4, 0x0806EFE8, 0x0806EFEC, 2, 320, 0x0806EFF4, kAfterInstall4};
constexpr InstallType kType5{0x0806F034, 0x0806F038, 0x0806F03C, 2, 320, 0x0806F044, kAfterInstallShared};
constexpr InstallType kType6{0x0806F084, 0x0806F088, 0x0806F08C, 8, 1280, 0x0806F094, kAfterInstall6};
constexpr InstallType kType7{0x0806F0D4, 0x0806F0D8, 0x0806F0DC, 12, 1920, 0x0806F0E4, kAfterInstall7};
constexpr InstallType kType8{0x0806F1A8, 0x0806F1AC, 0x0806F1B0, 2, 320, 0x0806F1B8, kAfterInstall8};
constexpr InstallType kType9{0x0806F1F8, 0x0806F1FC, 0x0806F200, 0, 0, 0, kAfterInstall9};

// Copies the type's line routine (512 bytes, 16-bit units, DMA channel 3) into the effect code
// buffer; the width travels in the frame's stack word. False: the call is unwinding.
bool install(const InstallType& t) {
    reg(0) = 3;
    reg(1) = pool_word(t.source_word);
    reg(2) = pool_word(t.buffer_word);
    reg(3) = 512;
    store32(sp(), 16);
    cost(5);
    return call(kDmaTransfer, resume_address(t.label));
}

// The routine pointer takes the copy's Thumb entry.
void set_pointer(const InstallType& t) {
    store32(pool_word(t.pointer_word), pool_word(t.buffer_word) + 1);
    cost(2);
}

// Enabled bit on (running bit as it is), then bytes per line, table size and destination. The body's
// word for the record is not given, so it reaches the record at its fixed address.
void set_record(uint32_t bytes_per_line, uint32_t table_size, uint32_t destination) {
    store8(kHazeInfo + kHazeFlags, (load8(kHazeInfo + kHazeFlags) & kHazeRunning) | kHazeEnabled);
    store8(kHazeInfo + kHazeBytesPerLine, bytes_per_line);
    store16(kHazeInfo + kHazeTableSize, table_size);
    store32(kHazeInfo + kHazeDestination, destination);
    cost(6);
}

// Types 8 and 9 arm the transfer themselves: any of bits 0-6 set sets the running bit.
void activate() {
    const uint32_t flags = load8(kHazeInfo + kHazeFlags);
    cost(3);
    if (flags & 0x7F) store8(kHazeInfo + kHazeFlags, flags | kHazeRunning);
}

// The index of the body that the jump table's entry leads to (type - 1 for types 1 to 10), or -1
// for the routine's exit and any address that is no body.
int body_index(uint32_t target) {
    for (int i = 0; i < 10; ++i)
        if ((target & ~1u) == kStartBodies[i]) return i;
    return -1;
}

} // namespace

void gf_ScanlineEffectStart() {
    const InstallType* installing = nullptr;
    switch (resume_case(kStartResume, routine_entry(kStart, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterStop:
        goto after_stop;
    case kAfterBuildTable:
        goto after_build_table;
    case kAfterInstallShared:
        installing = &kType2;   // types 2, 3 and 5 share the tail's words
        goto after_install;
    case kAfterInstall4:
        installing = &kType4;
        goto after_install;
    case kAfterInstall6:
        installing = &kType6;
        goto after_install;
    case kAfterInstall7:
        installing = &kType7;
        goto after_install;
    case kAfterTint8:
        goto after_tint;
    case kAfterInstall8:
        installing = &kType8;
        goto after_install;
    case kAfterInstall9:
        installing = &kType9;
        goto after_install;
    default:
        resume_unknown(kStart);
        break;
    }
    push(kR4 | kLr);
    sp() -= 4;   // the stacked width of the routine copy
    {
        const uint32_t type = reg(0) & 0xFF;
        store8(pool_word(kTypeWord), type);
        const uint32_t haze = pool_word(kHazeWord);
        store8(haze + kHazeFlags, load8(haze + kHazeFlags) & kHazeRunning);
        cost(5);
        if (!call(kStop, resume_address(kAfterStop))) return;
    }
after_stop: {
    const uint32_t type = load8(pool_word(kTypeWord));
    cost(3);
    if (type - 1 > 10) goto done;
    const int body = body_index(table_word(pool_word(kJumpTableWord), type - 1));
    cost(3);
    switch (body) {
    case 0:   // type 1: the backdrop gradient, built while the transfer is stopped
        if (!call(kBuildTable, resume_address(kAfterBuildTable))) return;
        goto after_build_table;
    case 1:
        installing = &kType2;
        break;
    case 2:
        installing = &kType3;
        break;
    case 3:
        installing = &kType4;
        break;
    case 4:
        installing = &kType5;
        break;
    case 5:
        installing = &kType6;
        break;
    case 6:
        installing = &kType7;
        break;
    case 7:
        goto power_bomb;
    case 8:
        installing = &kType9;
        break;
    case 9:   // type 10: the effect stays off
        store8(pool_word(0x0806F218), 0);
        cost(2);
        goto done;
    default:
        goto done;
    }
    if (!install(*installing)) return;
    goto after_install;
}
power_bomb: {
    store8(pool_word(0x0806F17C), 0x1F);
    store8(pool_word(0x0806F180), 0x37);
    store16(pool_word(0x0806F184), 0xCF);
    store16(pool_word(0x0806F188), 12);
    store16(pool_word(0x0806F18C), 0xA0);
    store16(pool_word(0x0806F190), 0);
    reg(0) = 0;
    cost(10);
    if (!call(kColorEffectPowerBombYellowTint, resume_address(kAfterTint8))) return;
}
after_tint: {
    const uint32_t display = load16(pool_word(0x0806F194));
    cost(3);
    if (display & 0x0100) {
        const uint32_t record = pool_word(0x0806F198);
        const uint32_t kind = load8(record + 1);
        cost(3);
        if (kind != 20) store16(pool_word(0x0806F19C), load16(kDisplayControl) ^ 0x0100);
    }
    store16(pool_word(0x0806F1A0), pool_word(0x0806F1A4) & 0xFFFF);
    cost(3);
    installing = &kType8;
    if (!install(kType8)) return;
}
after_install:
    set_pointer(*installing);
    if (installing == &kType9) {
        store8(kHazeInfo + kHazeFlags, (load8(kHazeInfo + kHazeFlags) & kHazeRunning) | kHazeEnabled);
        cost(3);
    } else {
        set_record(installing->bytes_per_line, installing->table_size, pool_word(installing->destination_word));
    }
    if (installing == &kType8 || installing == &kType9) activate();
    goto done;
after_build_table:
    set_record(2, 320, kBackdrop);
done:
    sp() += 4;
    ret(pop(kR4 | kPc), false);
}

} // namespace tovaquarn::game
