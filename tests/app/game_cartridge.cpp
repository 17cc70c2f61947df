// The game-shaped synthetic cartridge: start-up code, literal words, tables, handler and stand-ins.
#include "game_cartridge.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <utility>

#include "game/game_routines.h"
#include "game/sound_driver/sound_driver.h"
#include "game/system_core/resume_points.h"
#include "game/system_core/system_core.h"
#include "support/guest_program.h"

namespace tovaquarn::test::game_cart {
namespace {

using namespace tovaquarn::game;

constexpr uint32_t kBase = 0x08000000;
constexpr uint32_t kImageBytes = 0xA4000; // past the last stand-in
constexpr uint32_t kButtonInput = 0x030011E8, kButtonInputCopy = 0x030011EA, kChangedInput = 0x030011EC;
constexpr uint32_t kDisableSoftReset = 0x03000025;
constexpr uint32_t kClearedEveryFrame = 0x03001A08, kRebootGame = 0x03001A09, kTitleSubState = 0x03001A10;

class Image {
  public:
    explicit Image(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    uint16_t read_half(uint32_t address) const {
        uint16_t value = 0;
        std::memcpy(&value, &bytes_[address - kBase], 2);
        return value;
    }
    void word(uint32_t address, uint32_t value) { std::memcpy(&bytes_[address - kBase], &value, 4); }
    void half(uint32_t address, uint16_t value) { std::memcpy(&bytes_[address - kBase], &value, 2); }
    void blob(uint32_t address, const std::vector<uint8_t>& data) {
        std::memcpy(&bytes_[address - kBase], data.data(), data.size());
    }

  private:
    std::vector<uint8_t>& bytes_;
};

void place_header(std::vector<uint8_t>& bytes) {
    std::memcpy(&bytes[0xA0], "GAMESHAPE", 9);
    std::memcpy(&bytes[0xAC], "TEST", 4);
    std::memcpy(&bytes[0xB0], "01", 2);
    bytes[0xB2] = 0x96;
    uint8_t check = 0;
    for (uint32_t i = 0xA0; i <= 0xBC; ++i)
        check = static_cast<uint8_t>(check - bytes[i]);
    bytes[0xBD] = static_cast<uint8_t>(check - 0x19);
}

// The main routine: counters, mode variable, mode table, the wait's flags and mask, per-frame bytes.
void place_main_loop(Image& cart) {
    cart.word(0x08000268, kFrameCounter8);
    cart.word(0x0800026C, kFrameCounter16);
    cart.word(0x08000270, kMainGameMode);
    cart.word(0x08000274, 0x08000278);
    const uint32_t cases[15] = {0x080002B4, 0x08000448, 0x08000548, 0x080004D0, 0x0800054E,
                                0x080005D0, 0x080005E4, 0x080003AC, 0x08000624, 0x0800069C,
                                0x080006B0, 0x080006D0, 0x080006E4, 0x08000730, kMainTail};
    for (uint32_t m = 0; m < 15; ++m)
        cart.word(0x08000278 + 4 * m, cases[m] | 1);
    cart.word(0x080002D0, kTitleSubState);
    cart.word(0x08000788, kInterruptFlags);
    cart.word(0x0800078C, 0x0000FFFE);
    cart.word(0x08000790, kClearedEveryFrame);
    cart.word(0x08000794, kRebootGame);
    cart.half(kMainWaitHaltReturn - 2, 0xDF02); // the wait's SWI 2, read back by the firmware
    cart.half(kOrvinMain, 0xE7FE);              // B . : what the interpreter meets without the host routine
}

// Initialisation, input sampling, the soft-reset check, the callbacks, the handler copy and DMA.
void place_reached_routines(Image& cart) {
    cart.word(0x08000834, 0x04000004);
    cart.word(0x08000838, 0x04000208);
    cart.word(0x0800083C, 0x85000000); // external work RAM, 0x10000 words
    cart.word(0x08000840, 0x85001F80); // internal work RAM below the stacks
    cart.word(0x08000844, kCallbackEmpty | 1);
    cart.word(0x08000848, 0x04000204);
    cart.word(0x0800084C, 0x00004317);
    cart.word(0x08000850, 0x04000200); // interrupt enable: vertical blank
    cart.word(0x08000854, 0x00000001);
    const uint32_t clears[] = {0x08000858, 0x0800085C, 0x08000860, 0x08000864, 0x08000898,
                               0x0800089C, 0x080008A0, 0x080008A4, 0x080008A8, 0x080008AC};
    for (uint32_t i = 0; i < std::size(clears); ++i)
        cart.word(clears[i], 0x03001A60 + 2 * i);
    cart.word(0x08000868, kButtonInput);
    cart.word(0x0800086C, kMainGameMode);
    cart.word(0x08000A50, 0x04000130);
    cart.word(0x08000A54, 0x000003FF);
    cart.word(0x08000A58, kChangedInput);
    cart.word(0x08000A5C, kButtonInputCopy);
    cart.word(0x08000A60, kButtonInput);
    cart.word(0x080008DC, kMainGameMode);
    cart.word(0x080008E0, kDisableSoftReset);
    cart.word(0x080008E4, kButtonInput);
    for (uint32_t w : {0x08000BA0u, 0x08000BE0u, 0x08000C20u})
        cart.word(w, kCallbackEmpty | 1);
    for (uint32_t w : {0x08000B80u, 0x08000BC4u, 0x08000C04u})
        cart.word(w, kInterruptFlags);
    cart.word(0x08000B84, kVBlankSecond);
    cart.word(0x08000AD0, kCartridgeHandler);
    cart.word(0x08000AD4, kInterruptCode);
    cart.word(0x08000AD8, kVectorWord);
    for (uint32_t w : {0x08002F4Cu, 0x08002FA4u, 0x08002FE8u, 0x0800301Cu, 0x08003060u})
        cart.word(w, 0x040000B0);
    for (uint32_t w : {0x08002FA8u, 0x08003074u})
        cart.word(w, 0xFFFFF800);
}

// The per-frame sound driver runs as a host function: no players (count 0, an empty table in work RAM)
// and a music-info record in the cartridge whose busy byte is held, so it skips the tone and mixing steps
// (its release of the byte is a write to the cartridge, which changes nothing).
void place_sound_driver_words(Image& cart) {
    constexpr uint32_t kMusicInfo = 0x080A3F80;
    cart.word(sound_driver::kPlayerTableWord, 0x02000000);
    cart.word(sound_driver::kMusicInfoWord, kMusicInfo);
    cart.word(sound_driver::kPlayerCountWord, 0);
    cart.half(kMusicInfo, 1u << (8 * sound_driver::kMiBusy)); // busy byte held; music mode (+33) 0
}

// The routines' chosen literal words as the game's pools would hold them: each loaded by a Thumb
// PC-relative load planted in an unused halfword of its routine (the routines run as host functions, so
// the planted code never runs), which the program's check of chosen words looks for.
void place_chosen_word_loads(Image& cart) {
    std::set<uint32_t> reserved;
    for (std::span<const ChosenWord> words : game_chosen_word_arrays())
        for (const ChosenWord& choice : words)
            for (uint32_t b = 0; b < 4; ++b) reserved.insert(choice.word + b);
    for (std::span<const ChosenWord> words : game_chosen_word_arrays()) {
        for (const ChosenWord& choice : words) {
            const uint32_t first = std::max(choice.entry, choice.word > 1020 ? choice.word - 1020 : 0u);
            for (uint32_t at = first; at + 2 <= choice.word; at += 2) {
                if (reserved.count(at) || reserved.count(at + 1) || cart.read_half(at) != 0) continue;
                const uint32_t base = (at + 4) & ~3u;
                if (choice.word < base) continue;
                cart.half(at, static_cast<uint16_t>(0x4800 | (choice.word - base) / 4));
                reserved.insert(at);
                reserved.insert(at + 1);
                break;
            }
        }
    }
}

} // namespace

std::vector<uint32_t> stand_in_routines() {
    return {kSramCheckAtBoot, kInitializeAudio, kTitleModeStub};
}

bool make_game_cartridge(std::vector<uint8_t>& bytes, std::string& error) {
    GuestImage startup, handler;
    if (!load_guest_image("system_core_startup", startup, error) ||
        !load_guest_image("system_core_irq", handler, error))
        return false;
    bytes.assign(kImageBytes, 0);
    Image cart(bytes);
    cart.blob(startup.base, startup.bytes);
    place_header(bytes);
    cart.blob(handler.base, handler.bytes);
    place_main_loop(cart);
    place_reached_routines(cart);
    for (uint32_t entry : stand_in_routines()) {
        cart.half(entry, 0x2000);     // MOVS r0, #0
        cart.half(entry + 2, 0x4770); // BX lr
    }
    place_sound_driver_words(cart);
    place_chosen_word_loads(cart);
    return true;
}

std::vector<uint8_t> handler_bytes(const std::vector<uint8_t>& image) {
    const size_t offset = kCartridgeHandler - kBase;
    return {image.begin() + offset, image.begin() + offset + kHandlerCopyBytes};
}

} // namespace tovaquarn::test::game_cart
