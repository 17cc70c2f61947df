// UDP port probes against ports held by a loopback responder the test starts, and the endpoint-text helpers.
#include "launcher/stores/udp_probe.h"

#include "platform/udp_socket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace tovaquarn {
namespace {

// A loopback address of its own keeps these probes clear of other tests' 127.0.0.1 ports.
constexpr const char* kProbeAddress = "127.26.4.6";

// Echoes every datagram back to its sender from a port of kProbeAddress until stopped; each wait lasts
// 20 ms and the loop ends by itself after 250 waits (5 s).
class LoopbackResponder {
  public:
    LoopbackResponder() : bound_(platform::udp_bind_loopback(kProbeAddress, 0)) {
        if (!bound_.socket.valid()) return;
        thread_ = std::thread([this] {
            char buffer[512];
            for (int wait = 0; wait < 250 && !stop_.load(); ++wait) {
                uint16_t from = 0;
                bool loopback = false;
                const long n = platform::udp_receive(bound_.socket, buffer, sizeof buffer, 20, &from, &loopback);
                if (n >= 0 && loopback)
                    platform::udp_send_loopback(bound_.socket, kProbeAddress, from,
                                                std::string_view(buffer, static_cast<size_t>(n)));
            }
        });
    }
    ~LoopbackResponder() { stop(); }
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        bound_.socket.close();
    }
    bool valid() const { return bound_.socket.valid(); }
    int port() const { return bound_.port; }

  private:
    platform::UdpBound bound_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class UdpProbe : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = launcher_udp_probe_address();
        ASSERT_EQ(launcher_udp_set_probe_address(kProbeAddress), 0);
    }
    void TearDown() override { launcher_udp_set_probe_address(saved_.c_str()); }
    // Binds every port of [first, end) that is free on the probe address; ports bound elsewhere stay
    // unbindable anyway, so afterwards none of them binds.
    std::vector<platform::UdpBound> occupy(int first, int end) {
        std::vector<platform::UdpBound> held;
        for (int port = first; port < end; ++port)
            held.push_back(platform::udp_bind_loopback(kProbeAddress, static_cast<uint16_t>(port)));
        return held;
    }
    std::string saved_;
};

TEST_F(UdpProbe, port_held_by_a_responder_is_busy_and_the_probe_does_not_steal_it) {
    LoopbackResponder responder;
    ASSERT_TRUE(responder.valid());
    EXPECT_EQ(launcher_udp_port_available(responder.port()), 0);
    EXPECT_EQ(launcher_udp_find_free_port(responder.port(), 1), -1);

    // The responder still answers after the probes: no probe bound its port or left a socket behind.
    platform::UdpBound client = platform::udp_bind_loopback(kProbeAddress, 0);
    ASSERT_TRUE(client.socket.valid());
    std::string reply;
    for (int attempt = 0; attempt < 5 && reply.empty(); ++attempt) {
        ASSERT_TRUE(platform::udp_send_loopback(client.socket, kProbeAddress,
                                                static_cast<uint16_t>(responder.port()), "ping"));
        char buffer[16];
        uint16_t from = 0;
        const long n = platform::udp_receive(client.socket, buffer, sizeof buffer, 200, &from, nullptr);
        if (n > 0 && from == responder.port()) reply.assign(buffer, static_cast<size_t>(n));
    }
    EXPECT_EQ(reply, "ping");

    const int port = responder.port();
    responder.stop();
    EXPECT_EQ(launcher_udp_port_available(port), 1);
    EXPECT_EQ(launcher_udp_port_available(port), 1) << "a probe must close its socket";
}

TEST_F(UdpProbe, searches_follow_their_ranges) {
    EXPECT_EQ(launcher_udp_port_available(0), 0);
    EXPECT_EQ(launcher_udp_port_available(65536), 0);
    EXPECT_EQ(launcher_udp_port_available(-5), 0);

    {   // 65530..65535 all taken: the search stops at 65536 instead of probing on.
        const auto held = occupy(65530, 65536);
        EXPECT_EQ(launcher_udp_find_free_port(65530, 32), -1);
    }
    {   // Start 0 and span 0 mean 7777..7808: with 7777..7807 taken the answer is 7808.
        const auto held = occupy(7777, 7808);
        if (launcher_udp_port_available(7808) == 0) GTEST_SKIP() << "port 7808 is in use on this machine";
        EXPECT_EQ(launcher_udp_find_free_port(0, 0), 7808);
        EXPECT_EQ(launcher_udp_find_free_port(7777, 31), -1);
    }
}

TEST_F(UdpProbe, guest_bind_text_names_the_probe_address_and_the_first_free_guest_port) {
    char text[32];
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(launcher_udp_prepare_guest_bind(text, 15), -1) << "capacity below 16";
    EXPECT_EQ(launcher_udp_prepare_guest_bind(nullptr, 32), -1);
    {
        const auto held = occupy(7778, 7790);
        if (launcher_udp_port_available(7790) == 0) GTEST_SKIP() << "port 7790 is in use on this machine";
        ASSERT_EQ(launcher_udp_prepare_guest_bind(text, sizeof text), 0);
        EXPECT_STREQ(text, "127.26.4.6:7790");
        char tight[16];
        EXPECT_EQ(launcher_udp_prepare_guest_bind(tight, sizeof tight), 0);
        EXPECT_STREQ(tight, "127.26.4.6:7790");
    }
    {
        const auto held = occupy(7778, 7810);
        EXPECT_EQ(launcher_udp_prepare_guest_bind(text, sizeof text), -1) << "7810 is outside the guest range";
    }
}

TEST_F(UdpProbe, probe_address_setting_accepts_only_dotted_ipv4) {
    for (const char* bad : {"", "localhost", "127.0.0", "127.0.0.1:80", "::1", "300.1.1.1", "127.0.0.1 "})
        EXPECT_EQ(launcher_udp_set_probe_address(bad), -1) << bad;
    EXPECT_EQ(launcher_udp_set_probe_address(nullptr), -1);
    EXPECT_STREQ(launcher_udp_probe_address(), kProbeAddress);
    EXPECT_EQ(launcher_udp_set_probe_address("0.0.0.0"), 0);
    EXPECT_STREQ(launcher_udp_probe_address(), "0.0.0.0");
}

TEST(UdpLoopbackOnly, sockets_refuse_addresses_outside_loopback) {
    EXPECT_FALSE(platform::udp_bind_loopback("0.0.0.0", 0).socket.valid());
    EXPECT_FALSE(platform::udp_bind_loopback("192.168.1.1", 0).socket.valid());
    platform::UdpBound bound = platform::udp_bind_loopback("127.0.0.1", 0);
    ASSERT_TRUE(bound.socket.valid());
    EXPECT_FALSE(platform::udp_send_loopback(bound.socket, "10.0.0.1", 9, "x"));
    EXPECT_EQ(platform::udp_bind_probe("not an address", 1), platform::UdpProbeResult::BadAddress);
}

TEST(EndpointText, port_reads_after_the_last_colon) {
    struct Case {
        const char* endpoint;
        int port;
    } cases[] = {{nullptr, 7777},          {"", 7777},           {"host", 7777},         {"host:", 7777},
                 {"host:0", 7777},         {"host:70000", 7777}, {"host:65535", 65535},  {"host:1", 1},
                 {"[::1]:9000", 9000},     {"a:b:9001", 9001},   {"h: 42x", 42},         {"h:+80", 80},
                 {"h:-80", 7777},          {"h:abc", 7777},      {"h:99999999999", 7777}};
    for (const Case& c : cases) EXPECT_EQ(launcher_endpoint_port(c.endpoint), c.port) << (c.endpoint ? c.endpoint : "null");
}

TEST(EndpointText, set_port_keeps_the_host_and_checks_room) {
    struct Case {
        const char* before;
        size_t capacity;
        int port;
        int result;
        const char* after; // the text afterwards when the call succeeds or must leave it alone
    } cases[] = {
        {":7777", 64, 7780, 0, "0.0.0.0:7780"},
        {"10.1.2.3", 64, 7780, 0, "10.1.2.3:7780"},
        {"", 64, 7780, 0, "0.0.0.0:7780"},
        {"[::1]:9000", 64, 9001, 0, "[::1]:9001"},
        {"host:1", 64, 0, -1, "host:1"},
        {"host:1", 64, 65536, -1, "host:1"},
        {"host:1", 3, 80, -1, "host:1"},
        {"host:1", 7, 65535, -1, nullptr}, // "host:65535" needs 11 bytes
        {"host:1", 11, 65535, 0, "host:65535"},
    };
    for (const Case& c : cases) {
        char text[96];
        std::strcpy(text, c.before);
        EXPECT_EQ(launcher_endpoint_set_port(text, c.capacity, c.port), c.result) << c.before << " " << c.port;
        if (c.after != nullptr) {
            EXPECT_STREQ(text, c.after) << c.before;
        }
    }
    char long_host[96];
    std::memset(long_host, 'h', 64);
    std::strcpy(long_host + 64, ":1");
    const std::string kept = long_host;
    EXPECT_EQ(launcher_endpoint_set_port(long_host, sizeof long_host, 80), -1);
    EXPECT_EQ(std::string(long_host), kept);
    EXPECT_EQ(launcher_endpoint_set_port(nullptr, 64, 80), -1);
}

} // namespace
} // namespace tovaquarn
