// The free camera of the debug free-movement mode: the screen placed straight on the followed
// point, set off by fixed offsets and held inside background 1's room, with no smoothing.
#include "game/camera/camera.h"
#include "game/common/guest_routine.h"

namespace tovaquarn::game {

namespace {

using namespace camera;

constexpr uint32_t kWordLeft = 0x0806A8E4, kWordRightMargin = 0x0806A908, kWordRightEdge = 0x0806A910;
constexpr uint32_t kWordXOffset = 0x0806A930, kWordTop = 0x0806A934, kWordBottomEdge = 0x0806A95C;
constexpr uint32_t kWordYOffset = 0x0806A974;
// The screen position's words, one per branch, and the room sizes' words, one per axis.
constexpr uint32_t kWordScreenXBranch[3] = {0x0806A8E8, 0x0806A90C, 0x0806A92C};
constexpr uint32_t kWordScreenYBranch[3] = {0x0806A938, 0x0806A958, 0x0806A970};
constexpr uint32_t kWordBackgroundsX = 0x0806A904, kWordBackgroundsY = 0x0806A954;
constexpr uint32_t kBg1Width = 12, kBg1Height = 14;
constexpr int32_t kBottomMargin = 192; // three blocks above the room's bottom edge

// Places one axis: 0 up to `low` (unsigned), the edge position past the far threshold, else the
// point plus the offset.
void place_axis(uint32_t point, uint32_t low_word, const uint32_t (&screen_words)[3], uint32_t backgrounds_word,
                uint32_t size_offset, bool horizontal) {
    cost(4);
    if (point <= pool_word(low_word)) {
        store16(pool_word(screen_words[0]), 0);
        return;
    }
    const int32_t size = static_cast<int32_t>(load16(pool_word(backgrounds_word) + size_offset)) * 64;
    const int32_t far = horizontal ? size + static_cast<int32_t>(pool_word(kWordRightMargin)) : size - kBottomMargin;
    cost(4);
    if (static_cast<int32_t>(point) > far) {
        const uint32_t edge = pool_word(horizontal ? kWordRightEdge : kWordBottomEdge);
        store16(pool_word(screen_words[1]), (static_cast<uint32_t>(size) + edge) & 0xFFFFu);
        return;
    }
    store16(pool_word(screen_words[2]), (point + pool_word(horizontal ? kWordXOffset : kWordYOffset)) & 0xFFFFu);
}

} // namespace

void gf_ScrollNoClipUnlockedCamera() {
    if (routine_entry(kScrollNoClipUnlockedCamera, true) == kModPerformed) return;
    const uint32_t coords = reg(0);
    place_axis(load16(coords), kWordLeft, kWordScreenXBranch, kWordBackgroundsX, kBg1Width, true);
    place_axis(load16(coords + 2), kWordTop, kWordScreenYBranch, kWordBackgroundsY, kBg1Height, false);
    ret(lr(), true);
}

} // namespace tovaquarn::game
