// The synthetic cartridge layout of the system core's tests.
#include "system_core_fixture.h"

#include <algorithm>
#include <map>

namespace tovaquarn::test {

using namespace game;

namespace {

// The main routine's words that name a variable: by role.
constexpr uint32_t kModeWords[] = {0x08000270, 0x08000368, 0x080003A8, 0x080003F0, 0x0800043C, 0x08000470, 0x0800047C,
                                   0x080004A0, 0x080004AC, 0x080004B8, 0x08000520, 0x08000534, 0x08000544, 0x08000570,
                                   0x08000590, 0x080005AC, 0x080005C8, 0x080005E0, 0x0800064C, 0x08000670, 0x08000694,
                                   0x080006AC, 0x080006C8, 0x080006E0, 0x0800072C, 0x08000784};
constexpr uint32_t kSubModeWords[] = {0x080002D4, 0x080002F4, 0x08000334, 0x0800036C, 0x08000384, 0x080003A4, 0x080003D4,
                                      0x080003F4, 0x08000444, 0x080005CC, 0x08000680, 0x080006CC};
constexpr std::pair<uint32_t, uint32_t> kRoleWords[] = {
    {0x080002D0, var::kTitleSubState},      {0x08000314, var::kTitleResult},
    {0x08000364, var::kTitleResult},        {0x080003CC, var::kFileSelectSubState},
    {0x080003D0, var::kFileSelectResult},   {0x0800046C, var::kPauseRequest},
    {0x080004F4, var::kPauseRequest},       {0x08000440, var::kPauseRequest},
    {0x0800058C, var::kPauseRequest},       {0x08000674, var::kPauseRequest},
    {0x0800049C, var::kCutsceneRequest},    {0x08000588, var::kPlayedCutscene},
    {0x0800056C, var::kReturnToMode14},     {0x08000780, var::kReturnToMode14},
    {0x08000648, var::kGameOverResult},     {0x08000268, var::kFrameCounter8},
    {0x0800026C, var::kFrameCounter16},     {0x08000788, var::kInterruptFlags},
    {0x08000790, var::kClearedEveryFrame},  {0x08000794, var::kRebootGame},
};
// Single-case variables, each at its own address from 0x03001A20.
constexpr uint32_t kCaseWords[] = {0x08000410, 0x08000414, 0x080004C8, 0x080004CC, 0x0800061C, 0x08000620, 0x08000714,
                                   0x0800071C, 0x08000538, 0x080005B0, 0x08000604, 0x08000608, 0x08000650, 0x08000678,
                                   0x0800067C, 0x08000698, 0x0800070C, 0x08000710, 0x08000718};

}  // namespace

uint32_t SystemCoreTest::case_variable(uint32_t word) {
    for (size_t i = 0; i < std::size(kCaseWords); ++i)
        if (kCaseWords[i] == word) return 0x03001A20 + 2 * static_cast<uint32_t>(i);
    ADD_FAILURE() << "no case variable behind 0x" << std::hex << word;
    return 0;
}

std::vector<uint32_t> SystemCoreTest::main_routine_words() {
    std::vector<uint32_t> words(std::begin(kModeWords), std::end(kModeWords));
    words.insert(words.end(), std::begin(kSubModeWords), std::end(kSubModeWords));
    for (auto [w, v] : kRoleWords) words.push_back(w);
    words.insert(words.end(), std::begin(kCaseWords), std::end(kCaseWords));
    for (uint32_t m = 0; m < 15; ++m) words.push_back(0x08000278 + 4 * m);  // mode table
    for (uint32_t i = 0; i < 6; ++i) words.push_back(0x080004FC + 4 * i);   // pause-exit table
    return words;
}

void SystemCoreTest::place_layout() {
    // Start-up code.
    cart.word(0x080000F4, 0x03007F00, "system_stack");
    cart.word(0x080000F8, 0x03007FA0, "irq_stack");
    cart.word(0x080000FC, var::kVectorWord);
    cart.word(0x08000100, kOrvinMain | 1);
    // Main routine.
    for (uint32_t w : kModeWords) cart.word(w, var::kMainGameMode);
    for (uint32_t w : kSubModeWords) cart.word(w, var::kSubGameMode1);
    for (auto [w, v] : kRoleWords) cart.word(w, v);
    for (uint32_t w : kCaseWords) cart.word(w, case_variable(w));
    cart.word(0x08000274, 0x08000278, "mode_table_address");
    const uint32_t cases[15] = {0x080002B4, 0x08000448, 0x08000548, 0x080004D0, 0x0800054E,
                                0x080005D0, 0x080005E4, 0x080003AC, 0x08000624, 0x0800069C,
                                0x080006B0, 0x080006D0, 0x080006E4, 0x08000730, kMainTail};
    for (uint32_t m = 0; m < 15; ++m) cart.word(0x08000278 + 4 * m, cases[m] | 1);
    cart.word(0x080004F8, 0x080004FC, "pause_exit_table_address");
    const uint32_t exits[6] = {0x08000524, 0x0800053C, 0x0800053C, 0x08000514, 0x0800051A, 0x0800053C};
    for (uint32_t i = 0; i < 6; ++i) cart.word(0x080004FC + 4 * i, exits[i] | 1);
    cart.word(0x0800078C, 0x0000FFFE, "wait_mask");
    // Initialisation.
    cart.word(0x08000834, 0x04000004);
    cart.word(0x08000838, 0x04000208);
    cart.word(0x0800083C, 0x85000000);  // 0x10000 words of external work RAM
    cart.word(0x08000840, 0x85001F80);  // internal work RAM below the stacks
    cart.word(0x08000844, kVBlankRoutine | 1);
    cart.word(0x08000848, 0x04000204);
    cart.word(0x0800084C, 0x00004317);
    cart.word(0x08000850, 0x04000200);  // interrupt enable: vertical blank
    cart.word(0x08000854, 0x00000001);
    const uint32_t init_clears[] = {0x08000858, 0x0800085C, 0x08000860, 0x08000864, 0x08000898,
                                    0x0800089C, 0x080008A0, 0x080008A4, 0x080008A8, 0x080008AC};
    for (size_t i = 0; i < std::size(init_clears); ++i) cart.word(init_clears[i], 0x03001A60 + 2 * static_cast<uint32_t>(i));
    cart.word(0x08000868, var::kButtonInput);
    cart.word(0x0800086C, var::kMainGameMode);
    // Input.
    cart.word(0x08000A50, 0x04000130);
    cart.word(0x08000A54, 0x000003FF);
    cart.word(0x08000A58, var::kChangedInput);
    cart.word(0x08000A5C, var::kButtonInputCopy);
    cart.word(0x08000A60, var::kButtonInput);
    // Interrupt callbacks and the handler copy.
    for (uint32_t w : {0x08000BA0u, 0x08000BE0u, 0x08000C20u}) cart.word(w, kCallbackEmpty | 1);
    for (uint32_t w : {0x08000B80u, 0x08000BC4u, 0x08000C04u}) cart.word(w, var::kInterruptFlags);
    cart.word(0x08000B84, var::kVBlankSecond);
    cart.word(0x08000AD0, kCartridgeIrqHandler);
    cart.word(0x08000AD4, var::kInterruptCode);
    cart.word(0x08000AD8, var::kVectorWord);
    // Soft reset.
    cart.word(0x080008DC, var::kMainGameMode);
    cart.word(0x080008E0, var::kDisableSoftReset);
    cart.word(0x080008E4, var::kButtonInput);
    cart.word(0x080009A4, 0x04000208);
    cart.word(0x080009A8, 0x04000004);
    cart.word(0x080009AC, 0x0000FFEF);  // horizontal-blank request off
    cart.word(0x080009B0, 0x04000200);
    cart.word(0x080009B4, 0x0000FFFD);  // horizontal-blank enable off
    cart.word(0x080009B8, 0x04000054);
    cart.word(0x080009BC, 0x040000D4);
    cart.word(0x080009C0, 0x85000000);
    cart.word(0x080009C4, 0x85001F80);
    cart.word(0x080009C8, kResetVBlankRoutine | 1);
    const uint32_t reset_clears[] = {0x080009CC, 0x080009D0, 0x080009D4, 0x080009D8,
                                     0x080009DC, 0x080009E0, 0x080009E4, 0x080009E8};
    for (size_t i = 0; i < std::size(reset_clears); ++i) cart.word(reset_clears[i], 0x03001A80 + 2 * static_cast<uint32_t>(i));
    // Sprite attributes.
    cart.word(0x08000B08, var::kOamData);
    cart.word(0x08000B0C, var::kNextOamSlot);
    // DMA.
    for (uint32_t w : {0x08002F4Cu, 0x08002FA4u, 0x08002FE8u, 0x0800301Cu, 0x08003060u}) cart.word(w, 0x040000B0);
    for (uint32_t w : {0x08002FA8u, 0x08003074u}) cart.word(w, 0xFFFFF800);
    // Save-memory byte layer.
    for (uint32_t w : {0x08004C1Cu, 0x08004C8Cu, 0x08004CF0u}) cart.word(w, 0x04000204);
    for (uint32_t w : {0x08004C20u, 0x08004C90u, 0x08004CF4u}) cart.word(w, 0x0000FFFC);
    cart.word(0x08004C24, kReadSramCore | 1);
    cart.word(0x08004C28, kReadSram);
    cart.word(0x08004CF8, kVerifySramCore | 1);
    cart.word(0x08004CFC, kVerifySram);
    // Save-memory blocks (work buffers in external work RAM, save addresses in save memory).
    cart.word(0x08000DC8, 0x02020000);
    cart.word(0x08000DCC, 0x0E000100);
    cart.word(0x08000DD0, 0x02020100);
    cart.word(0x08000CC4, 0x02020200);
    cart.word(0x08000CC8, 0x040000D4);
    cart.word(0x08000CCC, 0x02020280);
    cart.word(0x08000CD0, 0x84000020);  // 32 words
    cart.word(0x08000CD4, 0x0E000080);
    cart.word(0x08000CE8, 0x02020300);
    cart.word(0x08000CEC, 0x0E000200);
    cart.word(0x08000D00, 0x02020380);
    cart.word(0x08000D04, 0x0E000280);
    cart.word(0x08000DE4, 0x02020400);
    cart.word(0x08000DE8, 0x0E000300);
    cart.word(0x08000E0C, 0x08110000, "block64_sources");
    cart.word(0x08000E10, 0x08110010, "block64_saves");
    for (uint32_t i = 0; i < 4; ++i) cart.word(0x08110000 + 4 * i, 0x02020440 + 0x40 * i);  // relocated one by one
    cart.words(0x08110010, std::vector<uint32_t>{0x0E000340, 0x0E000380, 0x0E0003C0, 0x0E000400});
    cart.word(0x08000E24, 0x02020600);
    cart.word(0x08000E28, 0x0E000440);
    cart.word(0x08000E40, 0x02020800);
    cart.word(0x08000E44, 0x0E000800);
    for (uint32_t w : {0x08000D2Cu, 0x08000D58u, 0x08000DA0u}) cart.word(w, var::kMostRecentSaveFile);
    const uint32_t tables[][2] = {{0x08000D28, 0x08110020}, {0x08000D30, 0x08110030}, {0x08000D54, 0x08110040},
                                  {0x08000D5C, 0x08110050}, {0x08000D9C, 0x08110060}, {0x08000DA4, 0x08110070}};
    for (auto [w, t] : tables) cart.word(w, t);
    for (uint32_t n = 0; n < 3; ++n) {
        cart.word(0x08110020 + 4 * n, 0x02021000 + 0x1200 * n);  // file images in work RAM
        cart.word(0x08110030 + 4 * n, 0x0E001000 + 0x1200 * n);  // files in save memory
        cart.word(0x08110040 + 4 * n, 0x02021000 + 0x1200 * n);
        cart.word(0x08110050 + 4 * n, 0x0E004600 + 0x1200 * n);  // backups
        cart.word(0x08110060 + 4 * n, 0x0E001000 + 0x1200 * n);
        cart.word(0x08110070 + 4 * n, 0x02028000 + 0x1200 * n);
    }
    cart.word(0x08000D74, 0x0E000000);
    cart.word(0x08000D78, 0x02000000);
    cart.word(0x08000C90, 0xABCD1234, "erase_value");
    cart.word(0x08000C94, kEraseBuffer);
    cart.word(0x08000C54, 0x00005A5A, "erase_unused_value");
    cart.word(0x08000C58, kEraseBuffer);
    cart.word(0x08000C5C, 0x0E000100);
}

void SystemCoreTest::relocate_variables() {
    // Internal work-RAM variables below the stacks (the interrupt vector word is the console's, not
    // moved), each up to the next one and at most 1 KiB; the save blocks' buffers in external work
    // RAM, each up to the next one and at most one file image. The start of external work RAM,
    // which the whole-file read fills, stays: tests use it as plain memory for their own arguments.
    relocation_area = 0x06000000;
    std::vector<uint32_t> variables;
    for (const auto& placed : cart.placed_words()) {
        const uint32_t value = machine.peek32(placed.address);
        if ((value >= 0x03000000 && value < 0x03007E00) || (value >= 0x02020000 && value < 0x02040000))
            variables.push_back(value);
    }
    std::sort(variables.begin(), variables.end());
    variables.erase(std::unique(variables.begin(), variables.end()), variables.end());
    for (size_t i = 0; i < variables.size(); ++i) {
        const uint32_t limit = variables[i] >= 0x03000000 ? 0x400 : 0x1200;
        const bool last = i + 1 == variables.size() || (variables[i + 1] >> 24) != (variables[i] >> 24);
        const uint32_t next = last ? variables[i] + limit : variables[i + 1];
        relocate_variable(variables[i], std::min<uint32_t>(next - variables[i], limit), "");
    }
}

bool SystemCoreTest::place_guest_code(std::string& error) {
    const std::pair<const char*, uint32_t> blobs[] = {
        {"system_core_irq", 0}, {"system_core_read_core", 0}, {"system_core_verify_core", 0}};
    // The handler copy is 512 bytes: whatever follows the handler and is not a literal word is zero.
    for (uint32_t a = 0x08000104; a < 0x08000304; ++a)
        if (!cart.placed(a & 0x1FFFFFF)) cart.byte(a, 0);
    // The wait's SWI 2: firmware that reads the comment from the caller's code finds it here.
    cart.half(kMainWaitHaltReturn - 2, 0xDF02, "wait_swi");
    for (auto [name, unused] : blobs) {
        (void)unused;
        GuestImage image;
        if (!load_guest_image(TOVAQUARN_GUEST_DIR, name, image, error)) return false;
        cart.blob(image.base, image.bytes, name);
    }
    return true;
}

}  // namespace tovaquarn::test
