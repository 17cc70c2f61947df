// The list of the translated firmware's routines: every topic's records, merged in address order.
#include "firmware/firmware_routines.h"

#include <algorithm>
#include <vector>

#include "firmware/firmware_topics.h"

namespace tovaquarn::firmware {
namespace {

std::vector<GuestRoutine> merged_routines() {
    std::vector<GuestRoutine> all;
    for (std::span<const GuestRoutine> topic :
         {frame_routines(), halt_routines(), reset_routines(), arithmetic_routines(), clear_routines(),
          copy_routines(), affine_routines(), unpack_routines(), huffman_routines(), lz77_routines(),
          filter_routines(), veneer_routines(), mode_switch_routines(), cartridge_header_routines(),
          boot_display_routines(), sound_bias_routines(), boot_graphics_routines(), startup_intro_routines()})
        all.insert(all.end(), topic.begin(), topic.end());
    std::stable_sort(all.begin(), all.end(), [](const GuestRoutine& a, const GuestRoutine& b) {
        return a.entry != b.entry ? a.entry < b.entry : a.thumb < b.thumb;
    });
    return all;
}

} // namespace

std::span<const GuestRoutine> firmware_routines() {
    static const std::vector<GuestRoutine> routines = merged_routines();
    return routines;
}

} // namespace tovaquarn::firmware
