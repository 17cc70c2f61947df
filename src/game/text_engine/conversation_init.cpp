// The pause screen's conversation set-up: the conversation of the latest story event that has one,
// whether it is the one shown last, both text boxes cleared, the navigation state and panel set up
// and the panel's work bytes cleared.
#include "game/common/guest_routine.h"
#include "game/text_engine/resume_points.h"
#include "game/text_engine/text_engine.h"

namespace tovaquarn::game {

using namespace text_engine;

void gf_ConversationInit() {
    switch (resume_case(kInitResume, routine_entry(kConversationInit, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterInitClear:
        goto update_state;
    case kAfterUpdateState:
        goto init_panel;
    case kAfterInitPanel:
        goto clear_bytes;
    default:
        resume_unknown(kConversationInit);
        break;
    }
    push(kLr);
    {
        const uint32_t table = pool_word(0x0807A334);
        uint32_t k = load8(pool_word(0x0807A330));
        cost(4);
        const auto conversation_of = [table](uint32_t event) {
            cost(4);
            return load8(table + kStoryEntrySize * event + kStoryConversation);
        };
        while (k > 0 && conversation_of(k) == 0)
            --k;
        const uint32_t c = conversation_of(k);
        const uint32_t record = pool_word(0x0807A338);
        store8(record + kConvNumber, c);
        cost(3);
        if (c == load8(kPreviousNavigationConversation))
            store8(record + pool_word(0x0807A340), 1);
        else
            store8(record + pool_word(0x0807A394), 0);
        reg(0) = 0;
        cost(4);
        if (!call(kTextClearGraphics, kInitResume[0].address)) return;
    }
update_state:
    reg(0) = 1;
    cost(1);
    if (!call(kPauseNavigationUpdateState, kInitResume[1].address)) return;
init_panel:
    if (!call(kPauseNavigationInitPanel, kInitResume[2].address)) return;
clear_bytes : {
    const uint32_t record = pool_word(0x0807A398);
    const uint32_t l = pool_word(0x0807A39C);
    store8(record + kConvPanelByte, 0);
    for (uint32_t offset : {l, l + 3, l + 4, l + 23, l + 24})
        store8(record + offset, 0);
    store8(record + pool_word(0x0807A3A0), 0);
    cost(12);
}
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
