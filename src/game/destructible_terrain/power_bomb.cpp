// The power-bomb explosion's record and its stage machine: the frame step, the start on request of
// the double's bomb, the beginning (stage, palette copy, per-line effect, shake and sound) and the
// end (display registers restored, blend coefficients walked back, record freed).
#include "game/destructible_terrain/terrain_common.h"

namespace tovaquarn::game {

using namespace terrain;

namespace {

constexpr uint32_t kProcessBombWord = 0x08068100;
constexpr uint32_t kStartModeWord = 0x080683E8, kStartBombWord = 0x080683EC;
constexpr uint32_t kHoldBombWord = 0x08068404;
constexpr uint32_t kBeginBombWord = 0x08068458, kBeginDmaWord = 0x0806845C, kBeginBufferWord = 0x08068460,
                   kBeginControlWord = 0x08068464;
constexpr uint32_t kEndBombWord = 0x08068498, kEndClearedWord = 0x0806849C, kEndBlendControlWord = 0x080684A0,
                   kEndIoWord = 0x080684A4, kEndSelectWord = 0x080684A8, kEndFirstAltWord = 0x080684AC,
                   kEndSecondAltWord = 0x08068520, kEndDisplayWord = 0x08068524, kEndWindowFirstWord = 0x08068528,
                   kEndWindowSourceWord = 0x0806852C, kEndWindowSecondWord = 0x08068530,
                   kEndWinInsideWord = 0x08068534, kEndWinOutsideWord = 0x08068538,
                   kEndBgControlWord = 0x0806853C, kEndCoefficientsWord = 0x08068564, kEndIoStepWord = 0x08068568,
                   kEndCoefficientsDestWord = 0x0806859C;
constexpr uint32_t kDisplayControl = 0x04000000, kPalette = 0x05000000;

// Fields of the PowerBomb record.
constexpr uint32_t kStage = 0x00, kEndStep = 0x01, kSize = 0x02, kWorkA = 0x03, kX = 0x04, kY = 0x06,
                   kLeft = 0x08, kRight = 0x0A, kTop = 0x0C, kBottom = 0x0E, kWorkB = 0x10, kOwner = 0x11,
                   kHold = 0x12;
constexpr uint32_t kStageBegin = 2, kStageBlast = 3, kStageEnding = 5, kPlaying = 2;
constexpr uint32_t kPowerBombEffect = 8, kShakeTime = 120, kShakeIntensity = 128, kExplosionSound = 224;

// One blend coefficient moved one unit toward its target; false when it moved.
bool settle(uint32_t& value, uint32_t target) {
    if (value == target) return true;
    value = (value < target ? value + 1 : value - 1) & 0xFF;
    return false;
}

} // namespace

void gf_PowerBombExplosionProcess() {
    uint32_t stage = 0;
    switch (resume_case(kResumeProcessList, routine_entry(kPowerBombExplosionProcess, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto held;
    case 2:
    case 3:
    case 4:
        goto done;
    default:
        resume_unknown(kPowerBombExplosionProcess);
        break;
    }
    push(kLr);
    stage = load8(pool_word(kProcessBombWord) + kStage);
    cost(4);
    if (stage <= 1) goto done;
    if (!call(kPowerBombExplosionSet0x12To0, kResumeProcess[0])) return;
held:
    stage = load8(pool_word(kProcessBombWord) + kStage);
    cost(4);
    if (stage == kStageBegin) {
        if (!call(kPowerBombExplosionBegin, kResumeProcess[1])) return;
    } else if (stage == kStageEnding) {
        if (!call(kPowerBombExplosionEnd, kResumeProcess[2])) return;
    } else {
        if (!call(kPowerBombExplosion, kResumeProcess[3])) return;
    }
done:
    ret(pop(kPc), false);
}

void gf_PowerBombExplosionStart() {
    switch (resume_case(kResumeStartList, routine_entry(kPowerBombExplosionStart, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto held;
    case 2:
        goto done;
    default:
        resume_unknown(kPowerBombExplosionStart);
        break;
    }
    // r4 = x, r5 = y, r6 = owner.
    push(kR4 | kR5 | kR6 | kLr);
    reg(4) = reg(0) & 0xFFFF;
    reg(5) = reg(1) & 0xFFFF;
    reg(6) = reg(2) & 0xFF;
    cost(6);
    if (sext16(load16(pool_word(kStartModeWord))) != static_cast<int32_t>(kPlaying)) goto done;
    if (!call(kPowerBombExplosionSet0x12To0, kResumeStart[0])) return;
held: {
    const uint32_t bomb = pool_word(kStartBombWord);
    cost(4);
    if (load8(bomb + kStage) != 0) goto done;
    store16(bomb + kX, reg(4));
    store16(bomb + kY, reg(5));
    store8(bomb + kOwner, reg(6));
    cost(6);
}
    if (!call(kPowerBombExplosionBegin, kResumeStart[1])) return;
done:
    pop(kR4 | kR5 | kR6);
    ret(pop(kPc), false);
}

void gf_PowerBombExplosionSet0x12To0() {
    if (routine_entry(kPowerBombExplosionSet0x12To0, true) == kModPerformed) return;
    store8(pool_word(kHoldBombWord) + kHold, 0);
    cost(3);
    ret(lr(), true);
}

void gf_PowerBombExplosionBegin() {
    switch (resume_case(kResumeBeginList, routine_entry(kPowerBombExplosionBegin, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto effect_started;
    case 2:
        goto shaking;
    case 3:
        goto done;
    default:
        resume_unknown(kPowerBombExplosionBegin);
        break;
    }
    push(kR4 | kLr);
    {
        const uint32_t bomb = pool_word(kBeginBombWord);
        store8(bomb + kStage, kStageBlast);
        store8(bomb + kWorkB, 0);
        // Palette memory copied into the palette buffer by one DMA transfer.
        const uint32_t channel = pool_word(kBeginDmaWord);
        const uint32_t buffer = pool_word(kBeginBufferWord);
        store32(channel + 0, kPalette);
        store32(channel + 4, buffer);
        store32(channel + 8, pool_word(kBeginControlWord));
        (void)load32(channel + 8); // read back once, as the transfer's start requires
        store16(buffer, 0);
        cost(16);
    }
    reg(0) = kPowerBombEffect;
    if (!call(kTerScanlineEffectStart, kResumeBegin[0])) return;
effect_started: {
    const uint32_t bomb = pool_word(kBeginBombWord);
    store8(bomb + kEndStep, 0);
    store8(bomb + kSize, 4);
    store16(bomb + kLeft, 0);
    store16(bomb + kRight, 0);
    store16(bomb + kTop, 0);
    store16(bomb + kBottom, 0);
    store8(bomb + kHold, 0);
    store8(bomb + kWorkA, 0);
    cost(12);
}
    reg(0) = kShakeTime;
    reg(1) = kShakeIntensity;
    if (!call(kTerScreenShakeStartHorizontal, kResumeBegin[1])) return;
shaking:
    reg(0) = kExplosionSound;
    if (!call(kTerSoundPlay, kResumeBegin[2])) return;
done:
    pop(kR4);
    ret(pop(kPc), false);
}

void gf_PowerBombExplosionEnd() {
    if (routine_entry(kPowerBombExplosionEnd, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kLr);
    const uint32_t bomb = pool_word(kEndBombWord);
    const uint32_t step = load8(bomb + kEndStep);
    cost(5);
    if (step == 0) {
        store16(pool_word(kEndClearedWord), 0);
        const uint32_t io = pool_word(kEndIoWord);
        store16(pool_word(kEndBlendControlWord), load16(io + 0x02));
        const uint32_t select = load8(pool_word(kEndSelectWord) + 0x10);
        if (((select - 9) & 0xFF) <= 1)
            store16(pool_word(kEndFirstAltWord), 16);
        else
            store16(pool_word(kEndSecondAltWord), 0x1000);
        store16(kDisplayControl, load16(kDisplayControl) | 0x4000);
        const uint32_t shown = load16(kDisplayControl);
        store16(pool_word(kEndDisplayWord), shown);
        const uint32_t bounds = pool_word(kEndWindowSourceWord);
        const uint32_t b0 = load8(bounds), b1 = load8(bounds + 1);
        store16(pool_word(kEndWindowFirstWord), b0 * 256 + b1);
        const uint32_t b2 = load8(bounds + 2), b3 = load8(bounds + 3);
        store16(pool_word(kEndWindowSecondWord), b2 * 256 + b3);
        store16(kPalette, 0);
        store8(pool_word(kEndWinInsideWord), load8(io + 0x06));
        store8(pool_word(kEndWinOutsideWord), load8(io + 0x07));
        const uint32_t controls = pool_word(kEndBgControlWord);
        for (uint32_t bg = 0; bg < 4; ++bg) store16(controls + 2 * bg, load16(io + 0x08 + 2 * bg));
        store16(pool_word(kEndDisplayWord), load16(io + 0x00));
        store8(bomb + kEndStep, 1);
        cost(60);
    } else if (step == 1) {
        const uint32_t current = load16(pool_word(kEndCoefficientsWord));
        uint32_t low = current & 0xFF, high = current >> 8;
        const uint32_t io = pool_word(kEndIoStepWord);
        const bool high_settled = settle(high, load8(io + 0x05));
        const bool low_settled = settle(low, load8(io + 0x04));
        store16(pool_word(kEndCoefficientsDestWord), high * 256 + low);
        if (high_settled && low_settled) store8(bomb + kEndStep, 2);
        cost(24);
    } else if (step == 2) {
        store8(bomb + kStage, 0);
        store8(bomb + kOwner, 0);
        store8(bomb + kEndStep, 0);
        cost(6);
    }
    pop(kR4 | kR5 | kR6);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
