// The in-game vertical-blank routines: the choice between the loading and the playing variant, the
// two variants, the sound-only routine and the load sequence's one-time transfer.
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/in_game/dma_program.h"
#include "game/in_game/in_game.h"
#include "game/in_game/resume_points.h"

namespace tovaquarn::game {

namespace {

using namespace in_game;

constexpr uint32_t kOam = 0x07000000;
constexpr uint32_t kBackdropPalette = 0x05000000;
constexpr uint32_t kStopLineChannel = 0x00600000; // disabled, destination increment-and-reload

// The cartridge words of one routine's object copy and per-line restart.
struct VblankWords {
    uint32_t copy_block, oam_data, oam_control;
    uint32_t haze, line_block, line_buffer, stop_word, refresh_flag, work_table, backdrop, restart_word;
};
constexpr VblankWords kLoadWords = {0x0800E224, 0x0800E228, 0x0800E22C, 0x0800E230, 0x0800E234, 0x0800E238,
                                    0x0800E23C, 0x0800E240, 0x0800E244, 0x0800E248, 0x0800E24C};
constexpr VblankWords kPlayWords = {0x0800E3D8, 0x0800E3DC, 0x0800E3E0, 0x0800E3E4, 0x0800E3E8, 0x0800E3EC,
                                    0x0800E3F0, 0x0800E3F4, 0x0800E3F8, 0x0800E3FC, 0x0800E400};
constexpr VblankWords kLoadTransferWords = {0x0800E2CC, 0x0800E2D0, 0x0800E2D4, 0, 0, 0, 0, 0, 0, 0, 0};

// gf_InGameSetVblank.
constexpr uint32_t kWordSetVblankSubMode = 0x0800DF70;
constexpr uint32_t kWordLoadVariant = 0x0800DF80;
constexpr uint32_t kWordPlayVariant = 0x0800DF90;
// Loading variant: pending register value and its register, brightness, positions, background 3.
constexpr uint32_t kWordPendingValue = 0x0800E250;
constexpr uint32_t kWordPendingRegister = 0x0800E254;
constexpr uint32_t kWordBrightnessRegister = 0x0800E258;
constexpr uint32_t kWordWrittenToBldy = 0x0800E25C;
constexpr uint32_t kWordLoadPositions = 0x0800E260;
constexpr uint32_t kWordLoadBg3Register = 0x0800E264;
constexpr uint32_t kWordLoadBg3Index = 0x0800E268;
constexpr uint32_t kBg0OffsetBelowBrightness = 68;
// Playing variant: mosaic register and its two halves, positions.
constexpr uint32_t kWordMosaicRegister = 0x0800E404;
constexpr uint32_t kWordMosaicHigh = 0x0800E408;
constexpr uint32_t kWordMosaicLow = 0x0800E40C;
constexpr uint32_t kWordPlayPositions = 0x0800E410;
constexpr uint32_t kBg0OffsetBelowMosaic = 60;
// Load transfer: background 0 and 3 registers, positions, background 3's pair.
constexpr uint32_t kWordTransferBg0Register = 0x0800E2D8;
constexpr uint32_t kWordTransferPositions = 0x0800E2DC;
constexpr uint32_t kWordTransferBg3Register = 0x0800E2E0;
constexpr uint32_t kWordTransferBg3Index = 0x0800E2E4;

// Return addresses of the calls. The layouts around these calls are not pinned, so each is an
// address chosen inside its routine, clear of its literal words, and registered as the routine's
// resume point (in_game/resume_points.h): a callee that unwinds comes back into the host function.

// Object copy: gOamData to object attribute memory with the cartridge's control word.
void copy_objects(const VblankWords& w) {
    dma_program(pool_word(w.copy_block), pool_word(w.oam_data), kOam, pool_word(w.oam_control));
}

// The 4-byte frame's local byte, written 0 as a short delay between channel writes.
void delay_byte() {
    store8(sp(), 0);
    cost(1);
}

// Stops the per-line channel, refreshes its buffer (unless the refresh flag's bit 0 is set) and
// starts it again from the buffer's first unit; nothing at all while the effect is not running.
void restart_line_effect(const VblankWords& w) {
    const uint32_t haze = pool_word(w.haze);
    cost(2);
    if ((load8(haze + 7) & 0x80u) == 0) return;
    const uint32_t channel = pool_word(w.line_block);
    const uint32_t buffer = pool_word(w.line_buffer);
    const uint32_t destination = load32(haze);
    dma_program(channel, buffer, destination, (load8(haze + 6) >> 1) | pool_word(w.stop_word));
    for (int i = 0; i < 4; ++i)
        delay_byte();
    dma_program(channel, buffer, destination, (load8(haze + 6) >> 1) | kStopLineChannel);
    delay_byte();
    const uint32_t refresh = load16(pool_word(w.refresh_flag));
    const uint32_t unit = load8(haze + 6);
    cost(2);
    if ((refresh & 1u) == 0) {
        delay_byte();
        dma_program(pool_word(w.copy_block), pool_word(w.work_table), buffer,
                    halfword_copy_control(load16(haze + 4)));
        store16(kBackdropPalette, load16(pool_word(w.backdrop)));
    }
    delay_byte();
    dma_program(channel, buffer, destination, (unit >> 1) | pool_word(w.restart_word));
}

// Backgrounds 0 to 2 from pairs 0 to 2, then background 3 from the pair that the index byte selects
// (used unchecked, as the guest does).
void write_load_offsets(uint32_t bg0_register, uint32_t positions, uint32_t bg3_register,
                        uint32_t index_word) {
    for (uint32_t i = 0; i < 6; ++i)
        store16(bg0_register + 2 * i, load16(positions + 2 * i));
    const uint32_t index_address = pool_word(index_word);
    store16(bg3_register, load16(positions + 4 * load8(index_address)));
    store16(bg3_register + 2, load16(positions + 4 * load8(index_address) + 2));
    cost(10);
}

// The rest of each routine after its call: guest memory and cartridge words only, so a resume
// point can run it.
void load_variant_rest() {
    const uint32_t pending = pool_word(kWordPendingValue);
    const uint32_t value = load16(pending);
    cost(2);
    if (value != 0) {
        store16(pool_word(kWordPendingRegister), value);
        store16(pending, 0);
    }
    const uint32_t brightness = pool_word(kWordBrightnessRegister);
    store16(brightness, load16(pool_word(kWordWrittenToBldy)));
    write_load_offsets(brightness - kBg0OffsetBelowBrightness, pool_word(kWordLoadPositions),
                       pool_word(kWordLoadBg3Register), kWordLoadBg3Index);
    sp() += 4;
    ret(pop(kPc), false);
}

void play_variant_rest() {
    const uint32_t mosaic = pool_word(kWordMosaicRegister);
    const uint32_t high = load16(pool_word(kWordMosaicHigh));  // the high half first, then the low
    const uint32_t low = load16(pool_word(kWordMosaicLow));
    store16(mosaic, (high << 4 | low) & 0xFFFFu);
    const uint32_t positions = pool_word(kWordPlayPositions);
    for (uint32_t i = 0; i < 8; ++i)
        store16(mosaic - kBg0OffsetBelowMosaic + 2 * i, load16(positions + 2 * i));
    cost(12);
    sp() += 4;
    ret(pop(kPc), false);
}

void load_transfer_rest() {
    write_load_offsets(pool_word(kWordTransferBg0Register), pool_word(kWordTransferPositions),
                       pool_word(kWordTransferBg3Register), kWordTransferBg3Index);
    ret(pop(kPc), false);
}

} // namespace

void gf_InGameSetVblank() {
    const uint32_t entry = routine_entry(kInGameSetVblank, true);
    if (entry == kModPerformed) return;
    const uint32_t label = resume_case(kSetVblankResume, entry);
    if (label == 1) return ret(pop(kPc), false);
    if (label == kResumeUnknown) resume_unknown(kInGameSetVblank);
    push(kLr);
    const int32_t mode = static_cast<int16_t>(load16(pool_word(kWordSetVblankSubMode)));
    cost(4);
    const bool loading = mode == kSubModeLoad || mode == kSubModeFadeIn || mode == kSubModeTransition;
    reg(0) = pool_word(loading ? kWordLoadVariant : kWordPlayVariant);
    if (!call(kCallbackSetVBlank, kSetVblankReturn)) return;
    ret(pop(kPc), false);
}

void gf_VBlankCodeInGameLoad() {
    const uint32_t entry = routine_entry(kVBlankCodeInGameLoad, true);
    if (entry == kModPerformed) return;
    const uint32_t label = resume_case(kLoadVariantResume, entry);
    if (label == 1) return load_variant_rest();
    if (label == kResumeUnknown) resume_unknown(kVBlankCodeInGameLoad);
    push(kLr);
    sp() -= 4;
    copy_objects(kLoadWords);
    restart_line_effect(kLoadWords);
    reg(0) = 0;
    if (!call(kTransferRavikGraphics, kLoadVariantTransferReturn)) return;
    load_variant_rest();
}

void gf_VBlankCodeInGame() {
    const uint32_t entry = routine_entry(kVBlankCodeInGame, true);
    if (entry == kModPerformed) return;
    const uint32_t label = resume_case(kPlayVariantResume, entry);
    if (label == 1) return play_variant_rest();
    if (label == kResumeUnknown) resume_unknown(kVBlankCodeInGame);
    push(kLr);
    sp() -= 4;
    copy_objects(kPlayWords);
    restart_line_effect(kPlayWords);
    reg(0) = 1;
    if (!call(kTransferRavikGraphics, kPlayVariantTransferReturn)) return;
    play_variant_rest();
}

void gf_VBlankInGame_Empty() {
    const uint32_t entry = routine_entry(kVBlankInGameEmpty, true);
    if (entry == kModPerformed) return;
    const uint32_t label = resume_case(kEmptyVblankResume, entry);
    if (label == 1) return ret(pop(kPc), false);
    if (label == kResumeUnknown) resume_unknown(kVBlankInGameEmpty);
    push(kLr);
    if (!call(kUpdateAudio, kEmptyAudioReturn)) return;
    ret(pop(kPc), false);
}

void gf_InGameLoadTransferGraphicsAndScroll() {
    const uint32_t entry = routine_entry(kInGameLoadTransferGraphicsAndScroll, true);
    if (entry == kModPerformed) return;
    const uint32_t label = resume_case(kLoadTransferResume, entry);
    if (label == 1) return load_transfer_rest();
    if (label == kResumeUnknown) resume_unknown(kInGameLoadTransferGraphicsAndScroll);
    push(kLr);
    copy_objects(kLoadTransferWords);
    reg(0) = 0;
    if (!call(kTransferRavikGraphics, kLoadTransferTransferReturn)) return;
    load_transfer_rest();
}

} // namespace tovaquarn::game
