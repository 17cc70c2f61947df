// Serial port of the I/O unit: local transfers without a partner and the attached link peer.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "hw/io.h"

namespace {

using tova::TovaIo;

// A peer that records what reaches it and answers reads with a fixed pattern.
class FakePeer : public tova::TovaSerialDevice {
  public:
    struct Write {
        uint32_t offset;
        uint16_t value, mask;
    };
    std::vector<Write> writes;
    std::vector<uint32_t> reads;
    uint64_t ticked = 0;
    int connection_changes = 0;
    uint32_t next_event = 0xFFFFFFFFu;

    uint16_t read16(uint32_t offset) override {
        reads.push_back(offset);
        return static_cast<uint16_t>(0xAB00 | (offset & 0xFF));
    }
    void write16(uint32_t offset, uint16_t value, uint16_t mask) override {
        writes.push_back({offset, value, mask});
    }
    void tick(uint32_t cycles) override { ticked += cycles; }
    uint32_t cycles_until_next_event() const override { return next_event; }
    void connection_changed() override { ++connection_changes; }
};

TEST(IoSerial, local_transfer_table) {
    struct Case {
        uint16_t control;
        uint32_t cycles; // 0: never completes
        bool irq;
    };
    for (const Case c : {Case{0x0083, 64, false}, Case{0x0081, 512, false}, Case{0x1081, 2048, false},
                         Case{0x1083, 256, false}, Case{0x4081, 512, true}, Case{0x0080, 0, false}}) {
        TovaIo io;
        io.write16(0x128, c.control);
        if (c.cycles == 0) {
            EXPECT_EQ(io.cycles_until_next_sio_event(), 0xFFFFFFFFu);
            io.tick_sio(100000);
            EXPECT_NE(io.read16(0x128) & 0x80, 0);
            continue;
        }
        EXPECT_EQ(io.cycles_until_next_sio_event(), c.cycles) << std::hex << c.control;
        io.tick_sio(c.cycles - 1);
        EXPECT_TRUE(io.sio_active);
        EXPECT_EQ(io.cycles_until_next_sio_event(), 1u);
        io.tick_sio(1);
        EXPECT_FALSE(io.sio_active);
        EXPECT_EQ(io.read16(0x120), 0xFFFF);
        EXPECT_EQ(io.read16(0x122), 0xFFFF);
        EXPECT_EQ(io.read16(0x128) & 0x80, 0);
        EXPECT_EQ((io.if_reg() & tova::kIrqSerial) != 0, c.irq);
        EXPECT_EQ(io.cycles_until_next_sio_event(), 0xFFFFFFFFu);
    }
}

TEST(IoSerial, a_running_transfer_is_not_restarted) {
    TovaIo io;
    io.write16(0x128, 0x0083);
    io.tick_sio(40);
    io.write16(0x128, 0x0083);
    EXPECT_EQ(io.cycles_until_next_sio_event(), 24u);
    io.write8(0x128, 0x03); // byte writes only store
    io.write8(0x128, 0x83);
    EXPECT_EQ(io.cycles_until_next_sio_event(), 24u);
}

TEST(IoSerial, attached_peer_serves_the_serial_range) {
    TovaIo io;
    FakePeer peer;
    io.set_serial_device(&peer);
    EXPECT_EQ(peer.owner, &io);
    EXPECT_EQ(peer.connection_changes, 1);

    EXPECT_EQ(io.read16(0x120), 0xAB20);
    EXPECT_EQ(io.read8(0x12B), 0xAB); // odd byte: high half of the even register
    EXPECT_EQ(io.read8(0x134), 0x34);
    EXPECT_EQ(io.read32(0x120), 0xAB22AB20u);
    io.write16(0x128, 0x0083);
    io.write8(0x129, 0x12);
    io.write8(0x134, 0x34);
    io.write32(0x120, 0x11112222);
    ASSERT_EQ(peer.writes.size(), 5u);
    EXPECT_EQ(peer.writes[0].offset, 0x128u);
    EXPECT_EQ(peer.writes[0].mask, 0xFFFF);
    EXPECT_EQ(peer.writes[1].offset, 0x128u);
    EXPECT_EQ(peer.writes[1].value, 0x1200);
    EXPECT_EQ(peer.writes[1].mask, 0xFF00);
    EXPECT_EQ(peer.writes[2].value, 0x0034);
    EXPECT_EQ(peer.writes[2].mask, 0x00FF);
    EXPECT_EQ(peer.writes[3].value, 0x2222);
    EXPECT_EQ(peer.writes[4].offset, 0x122u);
    EXPECT_FALSE(io.sio_active); // no local transfer while a peer is attached

    peer.next_event = 77;
    EXPECT_EQ(io.cycles_until_next_sio_event(), 77u);
    io.tick_sio(30);
    EXPECT_EQ(peer.ticked, 30u);
    peer.request_irq();
    EXPECT_EQ(io.if_reg(), tova::kIrqSerial);
}

TEST(IoSerial, attaching_rules) {
    TovaIo first;
    TovaIo second;
    FakePeer a;
    FakePeer b;
    first.set_serial_device(&a);
    EXPECT_THROW(second.set_serial_device(&a), std::logic_error);
    EXPECT_EQ(second.serial_device, nullptr);
    EXPECT_EQ(a.owner, &first);

    first.set_serial_device(&a); // same peer: nothing happens
    EXPECT_EQ(a.connection_changes, 1);
    first.set_serial_device(&b);
    EXPECT_EQ(a.owner, nullptr);
    EXPECT_EQ(a.connection_changes, 2);
    EXPECT_EQ(b.owner, &first);
    EXPECT_EQ(b.connection_changes, 1);
    first.set_serial_device(nullptr);
    EXPECT_EQ(b.owner, nullptr);
    EXPECT_EQ(b.connection_changes, 2);
}

TEST(IoSerial, destroying_either_side_detaches) {
    TovaIo io;
    {
        FakePeer peer;
        io.set_serial_device(&peer);
    }
    EXPECT_EQ(io.serial_device, nullptr);
    io.write16(0x128, 0x0083); // back to local transfers
    EXPECT_TRUE(io.sio_active);

    FakePeer survivor;
    {
        TovaIo short_lived;
        short_lived.set_serial_device(&survivor);
    }
    EXPECT_EQ(survivor.owner, nullptr);
    EXPECT_EQ(survivor.connection_changes, 2);
}

} // namespace
