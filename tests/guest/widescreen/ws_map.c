/* A scrolling map kept in a 32 x 32 tilemap ring, drawn one 2 x 2 map block at a time by `draw_block`, the
   way a game that scrolls its world through a small ring does. Three layers (backgrounds 1 to 3) get one
   entry per world tile that encodes the tile's world position, so the host can tell which world tile an
   entry came from. The program draws the ring around a start position, scrolls three blocks to the right
   (drawing the new columns into the wrapped ring), sets the scroll registers to match and ends.

   Fixed internal-RAM record (read by the host):
     0x03001000  three u32 tilemap buffer pointers (layers 1, 2, 3)
     0x03001010  address of draw_block (Thumb, bit 0 set)
     0x03001014  draw argument (pointer to the map record)
     0x03001018  current position in blocks: s16 x, s16 y
     0x03001020  main-state record; +4 holds the per-frame routine of the map state
     0x03001030  address of that routine (Thumb, bit 0 set)
     0x03001034  camera record (24 bytes)
     0x03001050  done flag (1 when the map is set up)

   Ring layout: world tile (tx, ty) lives in ring column (tx - 12) mod 32 and row (ty - 14) mod 32; the
   view's top-left world tile is (2 x - 14, 2 y - 9) for the position (x, y) in blocks. */
#include "guest.h"

#define REG16(offset) (*(volatile u16*)(0x04000000u + (offset)))
#define WORD(address) (*(volatile u32*)(address))
#define HALF(address) (*(volatile s16*)(address))

struct MapRecord {
    u32 palette_base; /* palette bank of layer 1; layers 2 and 3 use the next ones */
};

static const struct MapRecord g_map = {1};

/* Entry of world tile (tx, ty) on layer `layer` (0 to 2): tile number from the low five bits of each
   coordinate, palette bank from the map record. */
static u16 world_entry(const struct MapRecord* map, u32 layer, s32 tx, s32 ty) {
    return (u16)(((u32)tx & 31u) | (((u32)ty & 31u) << 5) | (((map->palette_base + layer) & 15u) << 12));
}

/* Draws block (bx, by) with its top-left entry at `index` of each layer's ring. */
__attribute__((noinline)) void draw_block(const struct MapRecord* map, u32 index, s32 bx, s32 by) {
    for (u32 layer = 0; layer < 3; ++layer) {
        volatile u16* ring = (volatile u16*)WORD(0x03001000u + 4 * layer);
        for (u32 d = 0; d < 4; ++d) {
            const u32 dx = d & 1u, dy = d >> 1;
            ring[(index + dx + 32 * dy) & 1023u] = world_entry(map, layer, 2 * bx + (s32)dx, 2 * by + (s32)dy);
        }
    }
}

/* The routine the main-state record names while the scrolling map is shown. */
__attribute__((noinline)) void map_state_frame(void) {
    HALF(0x03001034u) += 1;
}

typedef void (*DrawFn)(const struct MapRecord*, u32, s32, s32);

static u32 ring_index(s32 bx, s32 by) {
    return ((u32)(2 * by - 14) & 31u) * 32u + ((u32)(2 * bx - 12) & 31u);
}

static void draw_column(DrawFn draw, s32 bx, s32 by0) {
    for (s32 by = by0; by < by0 + 16; ++by)
        draw(&g_map, ring_index(bx, by), bx, by);
}

static void set_position(s32 x, s32 y) {
    HALF(0x03001018u) = (s16)x;
    HALF(0x0300101Au) = (s16)y;
    const s32 w0x = 2 * x - 14, w0y = 2 * y - 9;
    for (u32 layer = 1; layer <= 3; ++layer) {
        REG16(0x10 + 4 * layer) = (u16)(((u32)(w0x - 12) & 31u) * 8u);
        REG16(0x12 + 4 * layer) = (u16)(((u32)(w0y - 14) & 31u) * 8u);
    }
    HALF(0x03001036u) = (s16)(w0x * 8);
    HALF(0x03001038u) = (s16)(w0y * 8);
}

int main(void) {
    volatile DrawFn draw = draw_block; /* called through a pointer, as the game's streaming code does */
    WORD(0x03001000u) = 0x0600E000u;
    WORD(0x03001004u) = 0x0600E800u;
    WORD(0x03001008u) = 0x0600F000u;
    WORD(0x03001010u) = (u32)draw_block;
    WORD(0x03001014u) = (u32)&g_map;
    WORD(0x03001030u) = (u32)map_state_frame;
    WORD(0x03001024u) = (u32)map_state_frame;

    REG16(0x0A) = (u16)(28 << 8 | 1); /* BG1CNT: screen block 28, priority 1 */
    REG16(0x0C) = (u16)(29 << 8 | 2); /* BG2CNT: screen block 29 */
    REG16(0x0E) = (u16)(30 << 8 | 3); /* BG3CNT: screen block 30 */
    REG16(0x00) = 0x0E00;             /* mode 0, backgrounds 1 to 3 */

    /* Start at block (20, 12): the ring holds blocks 13..28 across and 7..22 down. */
    const s32 x0 = 20, y0 = 12;
    set_position(x0, y0);
    const s32 bx0 = x0 - 7, by0 = y0 - 5;
    for (s32 bx = bx0; bx < bx0 + 16; ++bx)
        draw_column(draw, bx, by0 - 2);
    /* Scroll three blocks right: the new columns overwrite the ring's oldest ones. */
    for (s32 step = 1; step <= 3; ++step) {
        draw_column(draw, bx0 + 15 + step, by0 - 2);
        set_position(x0 + step, y0);
    }
    map_state_frame();
    WORD(0x03001050u) = 1;
    return 0;
}
