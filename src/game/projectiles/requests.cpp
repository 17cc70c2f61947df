// The cases of the shot request: beam, charged beam, missile, bomb and power bomb rows, each a
// count check, one to three spawns, the cooldown and the row's further action.
#include "game/projectiles/requests.h"

#include <iterator>

#include "game/common/guest_routine.h"
#include "game/projectiles/projectiles.h"

namespace tovaquarn::game::projectiles {

namespace {

enum class Shape : uint8_t { kSingle, kThree, kLinked, kAtPlayer };
enum class Further : uint8_t { kNone, kParticle43, kFlare, kZeroCharge };

struct Row {
    uint8_t counted; // counted type and the type created (but see `diffusion`)
    uint8_t limit;
    Shape shape;
    uint8_t cooldown;
    Further further;
    bool diffusion; // type 14 instead of 13 while the missile charge is negative
    bool gate;      // the power-bomb gate byte must be 0
};

constexpr Row kRows[] = {
    // Beam (request 1): wave, plasma, wide, charge, normal.
    {4, 7, Shape::kThree, 7, Further::kParticle43, false, false},
    {3, 7, Shape::kThree, 7, Further::kParticle43, false, false},
    {2, 7, Shape::kThree, 7, Further::kParticle43, false, false},
    {1, 7, Shape::kLinked, 7, Further::kParticle43, false, false},
    {0, 3, Shape::kSingle, 7, Further::kParticle43, false, false},
    // Charged beam (request 5).
    {9, 7, Shape::kThree, 3, Further::kFlare, false, false},
    {8, 7, Shape::kThree, 3, Further::kFlare, false, false},
    {7, 7, Shape::kThree, 3, Further::kFlare, false, false},
    {6, 7, Shape::kLinked, 3, Further::kFlare, false, false},
    {5, 3, Shape::kSingle, 3, Further::kFlare, false, false},
    // Missile (request 2): diffusion, ice, super, normal.
    {13, 2, Shape::kSingle, 16, Further::kZeroCharge, true, false},
    {12, 2, Shape::kSingle, 15, Further::kNone, false, false},
    {11, 2, Shape::kSingle, 14, Further::kNone, false, false},
    {10, 2, Shape::kSingle, 9, Further::kNone, false, false},
    // Bomb (request 4) and power bomb (request 6).
    {16, 4, Shape::kAtPlayer, 7, Further::kNone, false, false},
    {17, 1, Shape::kAtPlayer, 5, Further::kNone, false, true},
};
constexpr uint32_t kBeamRows = 0, kChargedRows = 5, kMissileRows = 10, kBombRow = 14, kPowerBombRow = 15;
constexpr uint32_t kFlareType = 15, kParticleShot = 43;

enum Step : uint32_t { kStepCount = 0, kStepCreate0, kStepCreate1, kStepCreate2, kStepFurther, kStepDone };

// The first row of a precedence group whose bit the byte holds: bits tested from 0x08 down.
uint32_t by_bits(uint32_t bits, uint32_t first_row, uint32_t lowest_bit) {
    uint32_t row = first_row;
    for (uint32_t bit = 0x08; bit >= lowest_bit; bit >>= 1, ++row) {
        cost(2);
        if (bits & bit) return row;
    }
    return row;
}

void set_arm_cannon_args() {
    reg(1) = load16(kArmCannonY);
    reg(2) = load16(kArmCannonX);
}

// Cooldown of the row, then on to its further action.
void write_cooldown(const Row& row) {
    store8(kRavikData + kRavikCooldown, row.cooldown);
    cost(2);
    reg(5) = kStepFurther;
}

// Sets the arguments of the current step's call and returns the callee, or 0 when the step made
// no call (it has then moved r5 on).
uint32_t prepare(const Row& row) {
    const uint32_t step = reg(5);
    cost(3);
    switch (step) {
    case kStepCount:
        reg(0) = row.counted;
        reg(1) = row.limit;
        return kProjectileCount;
    case kStepCreate0:
        if (row.shape == Shape::kAtPlayer) {
            reg(0) = row.counted;
            reg(1) = load16(kRavikData + kRavikY);
            reg(2) = load16(kRavikData + kRavikX);
        } else {
            uint32_t type = row.counted;
            if (row.diffusion && (load8(pool_word(kMissileChargeReadWord) + kMissileChargeField) & 0x80))
                type = 14;
            reg(0) = type;
            set_arm_cannon_args();
        }
        reg(3) = 0;
        return kProjectileInit;
    case kStepCreate1:
    case kStepCreate2:
        reg(0) = row.counted;
        set_arm_cannon_args();
        reg(3) = step - kStepCreate0;
        if (row.shape == Shape::kThree) return kProjectileInit;
        {
            // A linked shot: the secondaries take the first part's facing bit and direction.
            const uint32_t owner = reg(7);
            const uint32_t record = kProjectileData + kRecordSize * owner;
            const uint32_t facing = load8(record + kPrjStatus) & kStatusXFlip;
            const uint32_t direction = load8(record + kPrjDirection);
            sp() -= 12;
            store32(sp(), facing);
            store32(sp() + 4, direction);
            store32(sp() + 8, owner);
            cost(6);
            return kProjectileInitSecondary;
        }
    case kStepFurther:
        reg(5) = kStepDone;
        switch (row.further) {
        case Further::kParticle43:
            reg(0) = load16(kArmCannonY);
            reg(1) = load16(kArmCannonX);
            reg(2) = kParticleShot;
            reg(5) = kStepFurther;
            return kPrjParticleSpawn;
        case Further::kFlare:
            reg(0) = kFlareType;
            set_arm_cannon_args();
            reg(3) = 0;
            reg(5) = kStepFurther;
            return kProjectileInit;
        case Further::kZeroCharge:
            store8(pool_word(kMissileChargeWriteWord) + kMissileChargeField, 0);
            return 0;
        case Further::kNone:
            return 0;
        }
        return 0;
    default:
        return 0;
    }
}

// After the current step's call came back (r0 its result): moves r5 on.
void finish(const Row& row) {
    const uint32_t step = reg(5);
    cost(3);
    switch (step) {
    case kStepCount:
        reg(5) = kStepCreate0;
        if ((reg(0) & 0xFF) == 0) {
            reg(5) = kStepDone;
        } else if (row.gate && load8(pool_word(kPowerBombGateWord)) != 0) {
            reg(5) = kStepDone;
        }
        return;
    case kStepCreate0:
        if (row.shape == Shape::kLinked) {
            reg(7) = reg(0) & 0xFF;
            if (reg(7) == 0xFF) return write_cooldown(row); // a full table: no secondary either
        }
        if (row.shape == Shape::kThree || row.shape == Shape::kLinked) {
            reg(5) = kStepCreate1;
            return;
        }
        return write_cooldown(row);
    case kStepCreate1:
        if (row.shape == Shape::kLinked) sp() += 12;
        reg(5) = kStepCreate2;
        return;
    case kStepCreate2:
        if (row.shape == Shape::kLinked) sp() += 12;
        return write_cooldown(row);
    default:
        reg(5) = kStepDone;
        return;
    }
}

} // namespace

uint32_t request_row(uint32_t request) {
    cost(4);
    switch (request) {
    case 1:
        return by_bits(load8(kEquipment + kEquipmentBeams), kBeamRows, 0x01);
    case 5:
        return by_bits(load8(kEquipment + kEquipmentBeams), kChargedRows, 0x01);
    case 2:
        return by_bits(load8(kEquipment + kEquipmentMissiles), kMissileRows, 0x02);
    case 4:
        return kBombRow;
    case 6:
        return kPowerBombRow;
    default:
        return kNoRow; // 3 is never requested and is left in place like an out-of-range value
    }
}

void begin_request(uint32_t row) {
    reg(6) = row;
    reg(5) = kStepCount;
    cost(2);
}

bool serve_request(bool resumed) {
    for (;;) {
        if (reg(6) >= std::size(kRows)) reg(5) = kStepDone, reg(6) = 0; // registers a mod left: end the case
        const Row& row = kRows[reg(6)];
        if (!resumed) {
            if (reg(5) == kStepDone) {
                store8(kRavikData + kRavikRequest, 0);
                cost(2);
                return true;
            }
            const uint32_t target = prepare(row);
            if (target == 0) continue;
            if (!call(target, kResumeUpdateList[kAtRequestCall - 1].address)) return false;
        }
        resumed = false;
        finish(row);
    }
}

} // namespace tovaquarn::game::projectiles
