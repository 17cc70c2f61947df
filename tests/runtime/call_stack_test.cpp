// The call-return stack: push, return matching, cancel, restore, eviction and overflow.
#include <gtest/gtest.h>

#include "runtime_fixture.h"

namespace tovaquarn::test {
namespace {

using CallStackTest = RuntimeFixture;

std::vector<uint32_t> contents() {
    const uint32_t* data = runtime_call_stack_data();
    return std::vector<uint32_t>(data, data + runtime_call_stack_depth());
}

TEST_F(CallStackTest, returns_cut_the_stack_at_the_uppermost_match) {
    runtime_call_push_return(0x08000101);  // bit 0 is dropped
    runtime_call_push_return(0x08000200);
    runtime_call_push_return(0x08000100);
    runtime_call_push_return(0x08000300);
    EXPECT_EQ(runtime_call_should_return(0x08000101), 1u);
    EXPECT_EQ(contents(), (std::vector<uint32_t>{0x08000100, 0x08000200}));
    EXPECT_EQ(runtime_call_should_return(0x08000400), 0u);
    EXPECT_EQ(runtime_call_stack_depth(), 2u);
}

TEST_F(CallStackTest, the_floor_hides_interrupted_entries) {
    runtime_call_push_return(0x08000100);
    runtime_call_push_return(0x08000200);
    set_call_stack_floor(2);
    runtime_call_push_return(0x08000300);
    EXPECT_EQ(runtime_call_should_return(0x08000100), 0u);
    runtime_call_cancel_return(0x08000300);
    EXPECT_EQ(runtime_call_stack_depth(), 2u);
    runtime_call_cancel_return(0x08000200);  // below the floor: ignored
    EXPECT_EQ(runtime_call_stack_depth(), 2u);
}

TEST_F(CallStackTest, cancel_only_drops_a_matching_top_entry) {
    runtime_call_push_return(0x08000100);
    runtime_call_cancel_return(0x08000104);
    EXPECT_EQ(runtime_call_stack_depth(), 1u);
    runtime_call_cancel_return(0x08000101);
    EXPECT_EQ(runtime_call_stack_depth(), 0u);
}

TEST_F(CallStackTest, restored_entries_are_hostless_and_clamped) {
    const uint32_t values[] = {0x100, 0x200, 0x300};
    runtime_call_stack_restore(values, 3);
    EXPECT_EQ(call_stack_hostless(), 3u);
    EXPECT_EQ(runtime_call_should_return(0x200), 1u);
    EXPECT_EQ(runtime_call_stack_depth(), 1u);
    EXPECT_EQ(call_stack_hostless(), 1u);

    std::vector<uint32_t> many(2000);
    for (uint32_t i = 0; i < many.size(); ++i) many[i] = i * 4;
    runtime_call_stack_restore(many.data(), 2000);
    EXPECT_EQ(runtime_call_stack_depth(), 1024u);
    EXPECT_EQ(runtime_call_stack_data()[1023], 1023u * 4);
}

struct EvictionCase {
    uint32_t floor;
    uint32_t hostless;
    uint32_t evicted;  // entries removed from index `floor` up
};

TEST_F(CallStackTest, a_full_stack_evicts_the_older_half_of_hostless_entries) {
    const EvictionCase cases[] = {
        {0, 10, 5},   // the example: indices 0-4 go, depth 1,019 before the push
        {0, 1, 1},    // one host-less entry: rounded up
        {0, 1024, 512},
        {100, 111, 6},  // only host-less entries above the floor count
    };
    for (const EvictionCase& c : cases) {
        std::vector<uint32_t> values(1024);
        for (uint32_t i = 0; i < 1024; ++i) values[i] = 0x08000000 + i * 4;
        runtime_call_stack_restore(values.data(), c.hostless);
        for (uint32_t i = c.hostless; i < 1024; ++i) runtime_call_push_return(values[i]);
        set_call_stack_floor(c.floor);
        uint64_t evictions = g_runtime_call_return_evictions;
        runtime_call_push_return(0x09000000);
        EXPECT_EQ(g_runtime_call_return_evictions, evictions + 1);
        EXPECT_EQ(runtime_call_stack_depth(), 1024u - c.evicted + 1) << "floor " << c.floor;
        EXPECT_EQ(call_stack_hostless(), c.hostless - c.evicted);
        const uint32_t* data = runtime_call_stack_data();
        EXPECT_EQ(data[c.floor], values[c.floor + c.evicted]) << "entries above the evicted ones move down";
        if (c.floor > 0) {
            EXPECT_EQ(data[c.floor - 1], values[c.floor - 1]) << "entries below the floor stay";
        }
        EXPECT_EQ(data[runtime_call_stack_depth() - 1], 0x09000000u);
        set_call_stack_floor(0);
    }
}

TEST_F(CallStackTest, a_full_stack_without_hostless_entries_aborts) {
    for (uint32_t i = 0; i < 1024; ++i) runtime_call_push_return(0x08000000 + i * 4);
    EXPECT_DEATH(runtime_call_push_return(0x09000000),
                 "runtime_arm: generated call-return stack overflow at return_pc=0x09000000");
}

}  // namespace
}  // namespace tovaquarn::test
