// The body both streaming fills share.
#include "game/tilemap_streaming/fill_routine.h"

#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/tilemap_streaming/tilemap_streaming.h"

namespace tovaquarn::game::tilemap_streaming {

namespace {

constexpr uint32_t kFrameSize = 28;
constexpr uint32_t kLocalOffset = 0, kLocalTemp = 4, kLocalProperties = 8;

} // namespace

namespace {

// After the memory copy: everything comes from the frame at sp.
void fill_rest(const FillRoutine& routine) {
    const uint32_t frame = sp();
    const uint32_t offset = load32(frame + kLocalOffset);
    uint32_t record = pool_word(routine.buffer_word);
    for (uint32_t bg = 0; bg < kStreamedBackgrounds; ++bg, record += routine.record_size) {
        store8(record + kCountOffset, 0);
        cost(3);
        if (load8(frame + kLocalProperties + bg) & kStreamedProperty) routine.fill(bg, record, offset);
    }
    sp() += kFrameSize;
    ret(pop(kR4 | kR5 | kR6 | kR7 | kR8 | kR9 | kR10 | kPc), false);
}

} // namespace

void run_fill_routine(const FillRoutine& routine) {
    // The memory copy's return address is the routine's one resume point.
    const uint32_t pc = routine_entry(routine.entry, true);
    if (pc == kModPerformed) return;
    if (pc == routine.memory_copy_return) return fill_rest(routine);
    if (pc != 0) resume_unknown(routine.entry);
    push(kR4 | kR5 | kR6 | kR7 | kR8 | kR9 | kR10 | kLr);
    sp() -= kFrameSize;
    const uint32_t frame = sp();
    store32(frame + kLocalOffset, reg(0));
    const uint32_t room_entry = pool_word(routine.room_entry_word);
    for (uint32_t i = 0; i < kStreamedBackgrounds; ++i)
        store8(frame + kLocalTemp + i, load8(room_entry + 1 + i));
    cost(8);
    reg(0) = frame + kLocalProperties;
    reg(1) = frame + kLocalTemp;
    reg(2) = kStreamedBackgrounds;
    if (!call(kMemoryCopy, routine.memory_copy_return)) return;
    fill_rest(routine);
}

} // namespace tovaquarn::game::tilemap_streaming
