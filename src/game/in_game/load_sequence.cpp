// The in-game load sequence: everything between the decision to enter play (or the next room) and
// the first frame of the fade-in, in one call paced by waits on the display's line counter.
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/in_game/dma_program.h"
#include "game/in_game/in_game.h"
#include "game/in_game/resume_points.h"

namespace tovaquarn::game {

namespace {

using namespace in_game;

constexpr uint32_t kWordMasterEnable = 0x0800E490;
constexpr uint32_t kWordFirstMasked = 0x0800E494;
constexpr uint32_t kWordFirstMask = 0x0800E498; // value
constexpr uint32_t kWordSecondMasked = 0x0800E49C;
constexpr uint32_t kWordSecondMask = 0x0800E4A0; // value
constexpr uint32_t kWordLoadVblank = 0x0800E4A4; // value: routine address
constexpr uint32_t kWordKeepGraphics = 0x0800E4A8;
constexpr uint32_t kWordBrightnessCopy = 0x0800E4AC;
constexpr uint32_t kWordBlockAndDark = 0x0800E4B0;
constexpr uint32_t kWordDark = 0x0800E4B4;
constexpr uint32_t kWordBlendDark = 0x0800E4B8;
constexpr uint32_t kWordBlendVisible = 0x0800E61C;
constexpr uint32_t kWordBrightnessTarget = 0x0800E620;
constexpr uint32_t kWordBg3Control = 0x0800E624; // value
constexpr uint32_t kWordFirstBlockRequest = 0x0800E628;
constexpr uint32_t kWordFirstBlockSource = 0x0800E62C;
constexpr uint32_t kWordFirstBlockDestination = 0x0800E630;
constexpr uint32_t kWordPlayerInitByte = 0x0800E634;
constexpr uint32_t kWordDma3 = 0x0800E638;
constexpr uint32_t kWordPreInitSource = 0x0800E63C;      // value
constexpr uint32_t kWordPreInitDestination = 0x0800E640; // value
constexpr uint32_t kWordPreInitControl = 0x0800E644;     // value
constexpr uint32_t kWordLineCounter = 0x0800E648;
constexpr uint32_t kWordSecondBlockRequest = 0x0800E64C;
constexpr uint32_t kWordSpritesStarted = 0x0800E650;
constexpr uint32_t kWordRavikPalette = 0x0800E654;
constexpr uint32_t kWordRavikPaletteDestination = 0x0800E658;
constexpr uint32_t kWordRavikPaletteLength = 0x0800E65C;
constexpr uint32_t kWordSecondBlockSource = 0x0800E660;
constexpr uint32_t kWordSecondBlockDestination = 0x0800E664;
constexpr uint32_t kWordPostBlockSource = 0x0800E668;      // value
constexpr uint32_t kWordPostBlockDestination = 0x0800E66C; // value
constexpr uint32_t kWordPostBlockControl = 0x0800E670;     // value
constexpr uint32_t kWordSpriteStartHalfword = 0x0800E674;
constexpr uint32_t kWordFifteenHalfword = 0x0800E678;
constexpr uint32_t kWordEndByte = 0x0800E67C;
constexpr uint32_t kWordFadeInVblank = 0x0800E680; // value: routine address

// Register layout around the blend control register.
constexpr uint32_t kBrightnessAboveBlend = 4;
constexpr uint32_t kBg3ControlBelowBlend = 66;
constexpr uint32_t kDisplayControlBelowBlend = 80;
// Display set-up values.
constexpr uint32_t kBlendDarkAll = 0xFF;
constexpr uint32_t kBlendDarkBackgrounds = 0xE7;
constexpr uint32_t kDisplayBg3AndObjects = 0x1800;
constexpr uint32_t kFullDarkening = 16;
// Graphics block copies with gf_DmaTransfer.
constexpr uint32_t kBlockChannel = 3;
constexpr uint32_t kBlockBytes = 0x4000;
constexpr uint32_t kBlockUnitBits = 16;
// The wait: while the line counter is on lines 21 to 160.
constexpr uint32_t kFirstBusyLine = 21;
constexpr uint32_t kBusyLineSpan = 139;

// Polls the line counter while the display is on lines 21 to 160; each pass takes guest time.
void wait_for_blank_lines() {
    const uint32_t counter = pool_word(kWordLineCounter);
    while (((load16(counter) - kFirstBusyLine) & 0xFFFFu) <= kBusyLineSpan)
        cost(2);
    cost(2);
}

// One transfer on DMA channel 3 with the source, destination and control that three words hold.
void dma3_from_words(uint32_t source_word, uint32_t destination_word, uint32_t control_word) {
    dma_program(pool_word(kWordDma3), pool_word(source_word), pool_word(destination_word),
                pool_word(control_word));
}

// gf_DmaTransfer(3, source, destination, 16,384 bytes) in 16-bit units (the unit width is the
// stacked argument in the frame's slot at sp).
bool copy_block(uint32_t source_word, uint32_t destination_word, uint32_t return_address) {
    reg(0) = kBlockChannel;
    reg(1) = pool_word(source_word);
    reg(2) = pool_word(destination_word);
    reg(3) = kBlockBytes;
    store32(sp(), kBlockUnitBits);
    cost(4);
    return call(kDmaTransfer, return_address);
}

bool is_set(uint32_t flag_word) {
    cost(2);
    return load8(pool_word(flag_word)) != 0;
}

// Step 1: clear the two masks' bits with interrupts off; step 5: the dark or partly visible display.
void mask_registers() {
    const uint32_t master = pool_word(kWordMasterEnable);
    store16(master, 0);
    const uint32_t first = pool_word(kWordFirstMasked);
    store16(first, load16(first) & pool_word(kWordFirstMask));
    const uint32_t second = pool_word(kWordSecondMasked);
    store16(second, load16(second) & pool_word(kWordSecondMask));
    store16(master, 1);
    cost(6);
}

void set_up_display() {
    const bool dark = is_set(kWordBlockAndDark) || !is_set(kWordKeepGraphics) || is_set(kWordDark);
    if (dark) {
        const uint32_t blend = pool_word(kWordBlendDark);
        store16(blend, kBlendDarkAll);
        store16(blend + kBrightnessAboveBlend, load16(pool_word(kWordBrightnessCopy)));
        store16(blend - kDisplayControlBelowBlend, 0);
    } else {
        const uint32_t blend = pool_word(kWordBlendVisible);
        store16(blend, kBlendDarkBackgrounds);
        store16(pool_word(kWordBrightnessTarget), kFullDarkening);
        store16(blend - kBg3ControlBelowBlend, pool_word(kWordBg3Control) & 0xFFFFu);
        store16(blend - kDisplayControlBelowBlend, kDisplayBg3AndObjects);
    }
    cost(4);
}

} // namespace

void gf_InitAndLoadGenerics() {
    switch (resume_case(kInitAndLoadGenericsResumeList, routine_entry(kInitAndLoadGenerics, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAtLoadSeqAfterLoadVblank:
        goto after_load_vblank;
    case kAtLoadSeqAfterClearGfx:
        goto after_clear;
    case kAtLoadSeqAfterParticleGfx:
        goto after_particle_gfx;
    case kAtLoadSeqAfterFirstBlock:
        goto after_first_block;
    case kAtLoadSeqAfterRavikInit:
        goto after_ravik_init;
    case kAtLoadSeqAfterRoomLoad:
        goto after_room_load;
    case kAtLoadSeqAfterPhysics:
        goto after_physics;
    case kAtLoadSeqAfterCollision:
        goto after_collision;
    case kAtLoadSeqAfterGraphics:
        goto after_graphics;
    case kAtLoadSeqAfterTransfer:
        goto after_transfer;
    case kAtLoadSeqAfterParticleReset:
        goto after_particle_reset;
    case kAtLoadSeqAfterSpriteLoad:
        goto after_sprite_load;
    case kAtLoadSeqAfterProjectileLoad:
        goto after_projectile_load;
    case kAtLoadSeqAfterSecondBlock:
        goto after_second_block;
    case kAtLoadSeqAfterEventEffect:
        goto after_event_effect;
    case kAtLoadSeqAfterFadePalette:
        goto after_fade_palette;
    case kAtLoadSeqAfterMusic:
        goto after_music;
    case kAtLoadSeqAfterSpriteUpdate:
        goto after_sprite_update;
    case kAtLoadSeqAfterFadeInVblank:
        goto after_fade_in_vblank;
    default:
        resume_unknown(kInitAndLoadGenerics);
        break;
    }
    // Frame: r4 and lr saved, one word for the stacked argument of gf_DmaTransfer.
    push(kR4 | kLr);
    sp() -= 4;
    mask_registers();
    reg(0) = pool_word(kWordLoadVblank);
    if (!call(kCallbackSetVBlank, kLoadSeqAfterLoadVblank)) return;
after_load_vblank:
    if (!is_set(kWordKeepGraphics)) {
        if (!call(kClearGfxRam, kLoadSeqAfterClearGfx)) return;
    after_clear:
        if (!call(kParticleLoadGraphics, kLoadSeqAfterParticleGfx)) return;
    }
after_particle_gfx:
    store16(pool_word(kWordBrightnessCopy), kFullDarkening);
    set_up_display();
    if (is_set(kWordBlockAndDark) || is_set(kWordFirstBlockRequest)) {
        if (!copy_block(kWordFirstBlockSource, kWordFirstBlockDestination, kLoadSeqAfterFirstBlock)) return;
    }
after_first_block:
    store8(pool_word(kWordPlayerInitByte), 0);
    dma3_from_words(kWordPreInitSource, kWordPreInitDestination, kWordPreInitControl);
    if (!call(kRavikInit, kLoadSeqAfterRavikInit)) return;
after_ravik_init:
    wait_for_blank_lines();
    if (!call(kRoomLoad, kLoadSeqAfterRoomLoad)) return;
after_room_load:
    wait_for_blank_lines();
    if (!is_set(kWordSecondBlockRequest) && is_set(kWordSpritesStarted)) {
        if (!call(kRavikUpdatePhysics, kLoadSeqAfterPhysics)) return;
    after_physics:
        if (!call(kRavikUpdateCollisionData, kLoadSeqAfterCollision)) return;
    }
after_collision:
    if (!call(kRavikCallUpdateGraphics, kLoadSeqAfterGraphics)) return;
after_graphics:
    dma_program(pool_word(kWordDma3), pool_word(kWordRavikPalette), pool_word(kWordRavikPaletteDestination),
                halfword_copy_control(load16(pool_word(kWordRavikPaletteLength))));
    if (!call(kInGameLoadTransferGraphicsAndScroll, kLoadSeqAfterTransfer)) return;
after_transfer:
    wait_for_blank_lines();
    if (!call(kParticleResetForRoomLoad, kLoadSeqAfterParticleReset)) return;
after_particle_reset:
    if (!call(kSpriteLoadAllData, kLoadSeqAfterSpriteLoad)) return;
after_sprite_load:
    if (!call(kProjectileCallLoadGraphicsAndClearProjectiles, kLoadSeqAfterProjectileLoad)) return;
after_projectile_load:
    if (is_set(kWordSecondBlockRequest)) {
        if (!copy_block(kWordSecondBlockSource, kWordSecondBlockDestination, kLoadSeqAfterSecondBlock))
            return;
    after_second_block:
        dma3_from_words(kWordPostBlockSource, kWordPostBlockDestination, kWordPostBlockControl);
    }
    if (!call(kRoomEffectSetupCurrentEventBased, kLoadSeqAfterEventEffect)) return;
after_event_effect:
    if (!call(kColorFadingTransferPaletteOnTransition, kLoadSeqAfterFadePalette)) return;
after_fade_palette:
    if (!call(kCheckUpdateMusicDuringRoomLoad, kLoadSeqAfterMusic)) return;
after_music:
    if (!is_set(kWordSpritesStarted)) {
        if (!call(kSpriteUpdate, kLoadSeqAfterSpriteUpdate)) return;
    after_sprite_update:
        store8(pool_word(kWordSpritesStarted), 1);
        store16(pool_word(kWordSpriteStartHalfword), 0);
        cost(2);
    }
    store16(pool_word(kWordFifteenHalfword), 15);
    wait_for_blank_lines();
    store8(pool_word(kWordEndByte), 0);
    store8(pool_word(kWordSecondBlockRequest), 0);
    store8(pool_word(kWordFirstBlockRequest), 0);
    reg(0) = pool_word(kWordFadeInVblank);
    cost(5);
    if (!call(kCallbackSetVBlank, kLoadSeqAfterFadeInVblank)) return;
after_fade_in_vblank:
    sp() += 4;
    ret(pop(kR4 | kPc), false);
}

} // namespace tovaquarn::game
