// The energy display against a model: the digit caches, the tens and ones tiles, the low-energy flag,
// the two tank rows and the case of the full tanks, over the edge cases of energy and maximum, with
// the equipment record and both caches reached through relocated copies.
#include "hud_fixture.h"

namespace tovaquarn::test::hudtest {
namespace {

constexpr uint32_t kEquipmentGame = 0x03001310;

class EnergyTest : public HudTest {
  protected:
    void SetUp() override {
        HudTest::SetUp();
        equipment = relocate(0x08071DB0, kEquipmentGame, 16, "equipment");
        max_digits = relocate(0x08071DB4, kMaxEnergyDigits, 4, "max energy digits");
        digits = relocate(0x08071DB8, kEnergyDigits, 4, "energy digits");
        // Every transfer word its own value: blocks on the four channels, sources in work RAM,
        // destinations in object tile memory, one-word controls that differ in their count.
        uint32_t n = 0;
        auto words = [&](uint32_t block, uint32_t source, uint32_t destination, uint32_t control) {
            place(block, kDma[n % 4]);
            place(source, 0x02001000 + 0x40 * n);
            place(destination, 0x06010000 + 0x40 * n);
            place(control, dma_control(1 + n % 3));
            ++n;
        };
        words(0x08071DBC, 0x08071DC0, 0x08071DC4, 0x08071DC8);
        place(0x08071DCC, 0x06012000);
        words(0x08071DFC, 0x08071E00, 0x08071E04, 0x08071E08);
        place(0x08071E0C, 0x0100);
        place(0x08071E20, 0x0000F600);
        place(0x08071E24, 0x06012100);
        words(0x08071E4C, 0x08071E50, 0x08071E54, 0x08071E58);
        place(0x08071E5C, 0x06012200);
        words(0x08071EA4, 0x08071EA8, 0x08071EAC, 0x08071EB0);
        place(0x08071EB4, 0x06012300);
        place(0x08071EB8, 0x02003000);
        for (uint32_t t = 1; t <= 20; ++t) {
            for (const auto& tr : case_transfers(t, 0))
                words(tr[0], tr[1], tr[2], tr[3]);
            for (const auto& tr : case_transfers(t, 99))
                words(tr[0], tr[1], tr[2], tr[3]);
        }
    }
    // Places a word once (the case words are shared between cases).
    void place(uint32_t address, uint32_t value) {
        for (uint32_t a : placed)
            if (a == address) return;
        placed.push_back(address);
        values[address] = value;
        cart.word(address, value);
    }
    uint32_t w(uint32_t address) { return values.at(address); }

    // The case words of `t` in order (register block, source, destination, control) for a maximum
    // count `tanks`, as the table of cases lists them.
    static std::vector<std::array<uint32_t, 4>> case_transfers(uint32_t t, uint32_t tanks) {
        static const std::array<uint32_t, 4> span[21] = {{},
                                                         {},
                                                         {0x08071F88, 0x08071F98, 0x08071F9C, 0x08071F94},
                                                         {},
                                                         {0x08071FD4, 0x08071FE4, 0x08071FE8, 0x08071FEC},
                                                         {},
                                                         {0x08072024, 0x08072034, 0x08072038, 0x0807203C},
                                                         {},
                                                         {0x08072074, 0x08072084, 0x08072088, 0x0807208C},
                                                         {},
                                                         {},
                                                         {},
                                                         {0x08072108, 0x08072118, 0x0807211C, 0x08072114},
                                                         {},
                                                         {0x08072154, 0x08072164, 0x08072168, 0x0807216C},
                                                         {},
                                                         {0x080721A4, 0x080721B4, 0x080721B8, 0x080721BC},
                                                         {},
                                                         {0x080721F4, 0x08072204, 0x08072208, 0x0807220C},
                                                         {},
                                                         {0x0807222C, 0x08072230, 0x08072234, 0x08072238}};
        struct Odd {
            std::array<uint32_t, 4> full, mixed;
        };
        static const Odd odd[10] = {{{0x08071F44, 0x08071F48, 0x08071F4C, 0x08071F50},
                                     {0x08071F24, 0x08071F28, 0x08071F2C, 0x08071F30}},
                                    {{0x08071F88, 0x08071F8C, 0x08071F90, 0x08071F94},
                                     {0x08071F60, 0x08071F64, 0x08071F90, 0x08071F94}},
                                    {{0x08071FD4, 0x08071FD8, 0x08071FDC, 0x08071FE0},
                                     {0x08071FAC, 0x08071FB0, 0x08071FDC, 0x08071FE0}},
                                    {{0x08072024, 0x08072028, 0x0807202C, 0x08072030},
                                     {0x08071FFC, 0x08072000, 0x0807202C, 0x08072030}},
                                    {{0x08072074, 0x08072078, 0x0807207C, 0x08072080},
                                     {0x0807204C, 0x08072050, 0x0807207C, 0x08072080}},
                                    {{0x080720C4, 0x080720C8, 0x080720CC, 0x080720D0},
                                     {0x080720A4, 0x080720A8, 0x080720AC, 0x080720B0}},
                                    {{0x08072108, 0x0807210C, 0x08072110, 0x08072114},
                                     {0x080720E0, 0x080720E4, 0x08072110, 0x08072114}},
                                    {{0x08072154, 0x08072158, 0x0807215C, 0x08072160},
                                     {0x0807212C, 0x08072130, 0x0807215C, 0x08072160}},
                                    {{0x080721A4, 0x080721A8, 0x080721AC, 0x080721B0},
                                     {0x0807217C, 0x08072180, 0x080721AC, 0x080721B0}},
                                    {{0x080721F4, 0x080721F8, 0x080721FC, 0x08072200},
                                     {0x080721CC, 0x080721D0, 0x080721FC, 0x08072200}}};
        std::vector<std::array<uint32_t, 4>> out;
        if (t < 1 || t > 20 || t == 10) return out;
        if (t % 2 == 0) {
            out.push_back(span[t]);
        } else {
            out.push_back(tanks > t ? odd[t / 2].mixed : odd[t / 2].full);
            if (t != 1 && t != 11) out.push_back(span[t - 1]);
        }
        return out;
    }

    // The model's transfers of one call with energy `e`, maximum `m` and the caches as they stand.
    std::vector<Transfer> model(uint32_t e, uint32_t m, std::array<uint32_t, 4>& max_cache,
                                std::array<uint32_t, 4>& cache, uint32_t& flag) {
        std::vector<Transfer> out;
        uint32_t changes = 0;
        auto digits_of = [](uint32_t v) {
            return std::array<uint32_t, 4>{v % 10, ((v / 10) & 0xFF) % 10, ((v / 100) & 0xFF) % 10,
                                           ((v / 1000) & 0xFF) % 10};
        };
        const auto md = digits_of(m), ed = digits_of(e);
        for (int i = 3; i >= 0; --i)
            if (max_cache[i] != md[i]) {
                max_cache[i] = md[i];
                ++changes;
            }
        for (int i = 3; i >= 0; --i)
            if (cache[i] != ed[i]) {
                cache[i] = ed[i];
                ++changes;
                if (i == 1)
                    out.push_back(
                        transfer(w(0x08071DBC), w(0x08071DC0) + ed[1] * 32, w(0x08071DC4), w(0x08071DC8)));
                if (i == 0)
                    out.push_back(
                        transfer(w(0x08071DBC), w(0x08071DC0) + ed[0] * 32, w(0x08071DCC), w(0x08071DC8)));
            }
        if (changes == 0) return out;
        flag = e <= 29 ? 1 : 0;
        const uint32_t tanks = (m / 100) & 0xFF, full = (e / 100) & 0xFF;
        if (tanks >= 10) {
            const uint32_t src = w(0x08071E00);
            out.push_back(transfer(w(0x08071DFC), src, w(0x08071E04), w(0x08071E08)));
            const uint32_t row2 =
                tanks == 10 ? src + w(0x08071E20) : src + w(0x08071E0C) + (tanks - 10) * 256;
            out.push_back(transfer(w(0x08071DFC), row2, w(0x08071E24), w(0x08071E08)));
        } else if (tanks >= 1) {
            out.push_back(transfer(w(0x08071E4C), w(0x08071E50), w(0x08071E54), w(0x08071E58)));
            out.push_back(transfer(w(0x08071E4C), w(0x08071E50) + tanks * 256, w(0x08071E5C), w(0x08071E58)));
        } else {
            out.push_back(transfer(w(0x08071EA4), w(0x08071EA8), w(0x08071EAC), w(0x08071EB0)));
            out.push_back(transfer(w(0x08071EA4), w(0x08071EA8), w(0x08071EB4), w(0x08071EB0)));
        }
        if (full >= 10) out.push_back(transfer(w(0x08071EA4), w(0x08071EB8), w(0x08071EB4), w(0x08071EB0)));
        for (const auto& tr : case_transfers(full, tanks))
            out.push_back(transfer(w(tr[0]), w(tr[1]), w(tr[2]), w(tr[3])));
        return out;
    }

    uint32_t equipment = 0, max_digits = 0, digits = 0;
    std::vector<uint32_t> placed;
    std::map<uint32_t, uint32_t> values;
};

TEST_F(EnergyTest, FollowsTheModelFrameByFrame) {
    // Consecutive frames: each row (energy, maximum) runs after the one before it.
    struct Frame {
        uint32_t e, m;
    };
    const Frame frames[] = {{99, 99},     {99, 99},     {30, 299},       {29, 299},    {29, 299},
                            {30, 299},    {250, 299},   {250, 399},      {100, 399},   {99, 399},
                            {350, 399},   {350, 499},   {1234, 1299},    {1000, 1099}, {1099, 1099},
                            {2100, 2099}, {2099, 2099}, {0, 0},          {1950, 2099}, {1150, 1299},
                            {150, 1999},  {505, 999},   {0xFFFF, 0x8000}};
    // Then every full-tank count with no tank after it and with one more tank.
    std::vector<Frame> all(std::begin(frames), std::end(frames));
    for (uint32_t t = 1; t <= 20; ++t) {
        all.push_back({t * 100 + 50, t * 100 + 99});
        if (t < 20) all.push_back({t * 100 + 50, t * 100 + 199});
    }
    std::array<uint32_t, 4> max_cache{9, 9, 9, 9}, cache{9, 9, 9, 9};
    for (uint32_t i = 0; i < 4; ++i) {
        machine.poke8(max_digits + i, 9);
        machine.poke8(digits + i, 9);
    }
    uint32_t flag = 0xA5;
    machine.poke8(equipment + 15, flag);
    uint32_t index = 0;
    for (const Frame& f : all) {
        machine.poke16(equipment, f.e);
        machine.poke16(equipment + 2, f.m);
        if (index == 5) {
            // A flag written elsewhere survives a frame with no change.
            flag = 0x5A;
            machine.poke8(equipment + 15, flag);
        }
        const auto expected = model(f.e, f.m, max_cache, cache, flag);
        machine.dma_log.clear();
        set_args({0xDEADBEEF});
        call_routine(kHudDrawEnergy);
        EXPECT_EQ(machine.dma_log, expected) << "frame " << index << " e " << f.e << " m " << f.m;
        for (uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(machine.peek8(max_digits + i), max_cache[i]) << index;
            EXPECT_EQ(machine.peek8(digits + i), cache[i]) << index;
        }
        EXPECT_EQ(machine.peek8(equipment + 15), flag) << index;
        EXPECT_EQ(divide->calls.size(), 6u * (index + 1));
        EXPECT_EQ(modulo->calls.size(), 8u * (index + 1));
        ++index;
    }
}

} // namespace
} // namespace tovaquarn::test::hudtest
