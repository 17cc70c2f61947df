// Entries and cartridge words of the background 0 and 3 scrolls.
#pragma once

#include <cstdint>

namespace tovaquarn::game::camera {

inline constexpr uint32_t kScrollGetBg3Scroll = 0x0806A644;
inline constexpr uint32_t kScrollSetInitialBg3Position = 0x0806A7B4;

// ScrollAutoBg0 / ScrollAutoBg3: their movement records (places chosen), and the kind-3 step table.
inline constexpr uint32_t kWordAutoBg0Movement = 0x0806A640;
inline constexpr uint32_t kWordAutoBg3Movement = 0x0806A8AC;
inline constexpr uint32_t kWordAutoBg3StepTable = 0x0806A8B0;
// ScrollGetBg3Scroll: the room entry (place chosen) and the jump table's address.
inline constexpr uint32_t kWordBg3RoomEntry = 0x0806A65C;
inline constexpr uint32_t kWordBg3JumpTable = 0x0806A660;
// ScrollBg3: background 3's x per horizontal code, the camera's x for code 1, the camera record
// per incremental code (places chosen), the position selector, background 3's y per vertical path,
// the fixed y and the camera's y per vertical code.
inline constexpr uint32_t kWordBg3XCode0 = 0x0806A6E8, kWordBg3XCode1 = 0x0806A700;
inline constexpr uint32_t kWordBg3XCode2 = 0x0806A728, kWordBg3XCode3 = 0x0806A764;
inline constexpr uint32_t kWordBg3CameraXCode1 = 0x0806A704;
inline constexpr uint32_t kWordBg3CameraCode0 = 0x0806A6EC, kWordBg3CameraCode2 = 0x0806A72C;
inline constexpr uint32_t kWordBg3CameraCode3 = 0x0806A768;
inline constexpr uint32_t kWordBg3Selector = 0x0806A76C;
inline constexpr uint32_t kWordBg3YZero = 0x0806A770, kWordBg3YFixed = 0x0806A77C;
inline constexpr uint32_t kWordBg3FixedY = 0x0806A780;
inline constexpr uint32_t kWordBg3YCode1 = 0x0806A790, kWordBg3CameraYCode1 = 0x0806A794;
inline constexpr uint32_t kWordBg3YCode2 = 0x0806A7AC, kWordBg3CameraYCode2 = 0x0806A7B0;
// ScrollSetInitialBg3Position.
inline constexpr uint32_t kWordInitSelector = 0x0806A7D4;
inline constexpr uint32_t kWordInitXZero = 0x0806A7D8, kWordInitXFixed = 0x0806A7E4;
inline constexpr uint32_t kWordInitStartX = 0x0806A7E8;
inline constexpr uint32_t kWordInitXCode2 = 0x0806A7FC, kWordInitCameraXCode2 = 0x0806A800;
inline constexpr uint32_t kWordInitXCode3 = 0x0806A818, kWordInitCameraXCode3 = 0x0806A81C;

// The case bodies of ScrollGetBg3Scroll's jump table and the codes each returns.
struct Bg3ScrollBody {
    uint32_t address;
    uint32_t horizontal, vertical;
};
inline constexpr Bg3ScrollBody kBg3ScrollBodies[] = {
    {0x0806A690, 2, 0}, {0x0806A694, 0, 2}, {0x0806A69A, 2, 2}, {0x0806A6A0, 1, 2},
    {0x0806A6A6, 2, 1}, {0x0806A6AC, 1, 1}, {0x0806A6B6, 1, 0}, {0x0806A6B2, 3, 0},
};
inline constexpr uint32_t kBg3ScrollSettings = 11; // settings 0 to 10 have a table entry

} // namespace tovaquarn::game::camera
