// Savestate load checks: each refusal's message and order, all-or-nothing under damaged containers (cut at
// every byte, sections cut and flipped, bad versions and tags, rejected mod payloads), legacy containers,
// the counters, the mod catalog and the file forms.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "console_rig.h"
#include "debug/snapshot/container.h"

namespace tovaquarn::test {
namespace {

using debug::ContainerIndex;
using debug::make_tag;
using debug::SnapshotSection;

// The sections of a container, in file order.
std::vector<SnapshotSection> split(const std::vector<uint8_t>& bytes) {
    ContainerIndex index;
    std::string error;
    EXPECT_TRUE(debug::parse_container(bytes.data(), bytes.size(), nullptr, &index, &error)) << error;
    std::vector<SnapshotSection> sections;
    for (const debug::SectionEntry& e : index.sections())
        sections.push_back(
            {e.tag, std::vector<uint8_t>(bytes.begin() + static_cast<ptrdiff_t>(e.offset),
                                         bytes.begin() + static_cast<ptrdiff_t>(e.offset + e.length))});
    return sections;
}

// A container of the given version, SHA-1 text and sections, framed by hand.
std::vector<uint8_t> join(const std::vector<SnapshotSection>& sections, uint32_t version = 2,
                          const char* sha1 = ConsoleRig::kRomSha1) {
    debug::SnapshotWriter w;
    w.u32(debug::kContainerMagic);
    w.u32(version);
    const auto field = debug::make_sha1_field(sha1);
    w.bytes(field.data(), field.size());
    w.u32(static_cast<uint32_t>(sections.size()));
    for (const SnapshotSection& s : sections) {
        w.u32(s.tag);
        w.u32(static_cast<uint32_t>(s.payload.size()));
        w.bytes(s.payload.data(), s.payload.size());
    }
    return w.take();
}

SnapshotSection* find(std::vector<SnapshotSection>& sections, uint32_t tag) {
    for (SnapshotSection& s : sections)
        if (s.tag == tag) return &s;
    return nullptr;
}

void remove(std::vector<SnapshotSection>& sections, uint32_t tag) {
    std::erase_if(sections, [tag](const SnapshotSection& s) { return s.tag == tag; });
}

// A mod whose state is one u32; its validate refuses the value 0xBAD.
struct CounterMod {
    uint32_t value = 0;
    int loads = 0;

    static bool save(void* user, debug::SnapshotWriter& out, std::string*) {
        out.u32(static_cast<CounterMod*>(user)->value);
        return true;
    }
    static bool validate(void*, debug::SnapshotReader& in, std::string* error) {
        if (in.u32() == 0xBAD) {
            *error = "counter mod: value 0xBAD refused";
            return false;
        }
        return true;
    }
    static void load(void* user, debug::SnapshotReader& in) {
        auto* self = static_cast<CounterMod*>(user);
        self->value = in.u32();
        ++self->loads;
    }
    debug::ModStateProvider provider(const char* id) {
        return {id, 7, this, &CounterMod::save, &CounterMod::validate, &CounterMod::load};
    }
};

class SavestateLoad : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        if (!rig.load("savestate_mix", error)) GTEST_SKIP() << error;
        rig.reset();
        rig.run(23'456);
        ASSERT_TRUE(debug::save_state_bytes(&good, rig.context(), &error)) << error;
        rig.run(9'999); // the machine moves on, so a load that applies anything shows in the hash
        rig.frame_mark = 77;
        before_bytes = save_now(); // also gives the devices the cycles they were owed
        before = rig.machine_hash();
    }

    std::vector<uint8_t> save_now(debug::ModStateRegistry* registry = nullptr) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(debug::save_state_bytes(&bytes, rig.context(registry), &error)) << error;
        return bytes;
    }

    // Loads `bytes`, expecting a refusal with `message` (any message when empty) and the machine as it was.
    std::string expect_refused(const std::vector<uint8_t>& bytes, const std::string& message,
                               debug::ModStateRegistry* registry = nullptr) {
        std::string error = "stale text";
        EXPECT_FALSE(debug::load_state_bytes(bytes.data(), bytes.size(), rig.context(registry), &error));
        if (!message.empty())
            EXPECT_EQ(error, message);
        else
            EXPECT_TRUE(error.rfind("snapshot: ", 0) == 0 || error.rfind("mod state: ", 0) == 0) << error;
        EXPECT_EQ(rig.machine_hash(), before) << error;
        return error;
    }

    ConsoleRig rig;
    std::vector<uint8_t> good;
    std::vector<uint8_t> before_bytes;
    uint64_t before = 0;
};

TEST_F(SavestateLoad, container_refusals_give_the_first_failing_check_in_order) {
    std::vector<uint8_t> v3 = good;
    v3[4] = 3;
    std::vector<uint8_t> count_plus_one = good;
    count_plus_one[48] += 1;
    std::vector<uint8_t> count_huge = good;
    count_huge[51] = 0x10;
    std::vector<uint8_t> overrun = good;
    overrun[56 + 3] = 0x40; // the first section's length
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    std::vector<uint8_t> other_rom = good;
    other_rom[8] ^= 1;

    auto sections = split(good);
    auto duplicate = sections;
    duplicate.push_back(*find(sections, debug::kTagIo));
    auto renamed = sections;
    find(renamed, debug::kTagCpu)->tag = make_tag("cpu0");
    auto no_ppu = sections;
    remove(no_ppu, debug::kTagPpu);

    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"three bytes", {'T', 'O', 'V'}, "snapshot: bad magic (not a TOVS file)"},
        {"wrong magic", {'T', 'O', 'V', 'X', 2, 0, 0, 0}, "snapshot: bad magic (not a TOVS file)"},
        {"magic only", {'T', 'O', 'V', 'S'}, "snapshot: version mismatch (file v0, runtime v2)"},
        {"version 3", v3, "snapshot: version mismatch (file v3, runtime v2)"},
        {"cut in the SHA-1", std::vector<uint8_t>(good.begin(), good.begin() + 30),
         "snapshot: ROM SHA-1 mismatch (state was saved against a different ROM)"},
        {"other cartridge", other_rom,
         "snapshot: ROM SHA-1 mismatch (state was saved against a different ROM)"},
        {"cut in the count", std::vector<uint8_t>(good.begin(), good.begin() + 50),
         "snapshot: truncated header"},
        {"count one more", count_plus_one, "snapshot: truncated section header"},
        {"count beyond the data", count_huge, "snapshot: impossible section count"},
        {"section overruns", overrun, "snapshot: section overruns file"},
        {"repeated tag", join(duplicate), "snapshot: duplicate section"},
        {"trailing byte", trailing, "snapshot: trailing container data"},
        {"tag in other case", join(renamed), "snapshot: missing required section"},
        {"no PPU0", join(no_ppu), "snapshot: missing required section"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expect_refused(c.bytes, c.message);
    }
    std::string error;
    EXPECT_FALSE(debug::load_state_bytes(nullptr, 10, rig.context(), &error));
    EXPECT_EQ(error, "snapshot: empty/unreadable memory state");
    debug::SnapshotContext unwired = rig.context();
    unwired.ppu = nullptr;
    EXPECT_FALSE(debug::load_state_bytes(good.data(), good.size(), unwired, &error));
    EXPECT_EQ(error, "snapshot: bus/ppu not wired");

    // Without a SHA-1 in the context a cut SHA-1 field is just a short header, and another cartridge's
    // state loads.
    debug::SnapshotContext any_rom = rig.context();
    any_rom.rom_sha1 = nullptr;
    EXPECT_FALSE(debug::load_state_bytes(good.data(), 30, any_rom, &error));
    EXPECT_EQ(error, "snapshot: truncated header");
    EXPECT_TRUE(debug::load_state_bytes(other_rom.data(), other_rom.size(), any_rom, &error)) << error;
}

TEST_F(SavestateLoad, a_container_cut_at_any_byte_is_refused_and_changes_nothing) {
    std::string error;
    for (size_t size = 0; size < good.size(); ++size) {
        if (debug::load_state_bytes(good.data(), size, rig.context(), &error))
            FAIL() << "cut at " << size << " loaded";
    }
    EXPECT_EQ(rig.machine_hash(), before);
    const std::vector<uint8_t> after = save_now();
    ASSERT_EQ(after.size(), before_bytes.size());
    for (size_t i = 0; i < after.size(); ++i)
        ASSERT_EQ(after[i], before_bytes[i]) << "byte " << i;
}

// Each section cut short inside valid framing, and bytes of each section flipped: a refusal leaves the
// machine exactly as it was; a flip the section's checks cannot see loads whole (and then reloads whole).
TEST_F(SavestateLoad, damaged_sections_are_refused_whole_or_loaded_whole) {
    const auto sections = split(good);
    std::mt19937 random(20240518);
    for (size_t which = 0; which < sections.size(); ++which) {
        const SnapshotSection& original = sections[which];
        const char tag[5] = {static_cast<char>(original.tag), static_cast<char>(original.tag >> 8),
                             static_cast<char>(original.tag >> 16), static_cast<char>(original.tag >> 24), 0};
        SCOPED_TRACE(tag);
        // Cuts: every length for the small sections, a fixed sample for the big ones.
        std::vector<size_t> cuts;
        if (original.payload.size() <= 2048) {
            for (size_t n = 0; n < original.payload.size(); ++n)
                cuts.push_back(n);
        } else {
            for (int i = 0; i < 40; ++i)
                cuts.push_back(random() % original.payload.size());
            cuts.push_back(0);
            cuts.push_back(original.payload.size() - 1);
        }
        for (size_t cut : cuts) {
            auto damaged = sections;
            damaged[which].payload.resize(cut);
            if (original.tag == debug::kTagMeta) continue; // counters only: covered below
            expect_refused(join(damaged), "");
        }
        auto longer = sections;
        longer[which].payload.push_back(0);
        if (original.tag != debug::kTagMeta) expect_refused(join(longer), "");

        for (int flip = 0; flip < 60; ++flip) {
            auto damaged = sections;
            const size_t offset = random() % original.payload.size();
            damaged[which].payload[offset] ^= static_cast<uint8_t>(1u << (random() % 8));
            const std::vector<uint8_t> bytes = join(damaged);
            std::string error;
            if (!debug::load_state_bytes(bytes.data(), bytes.size(), rig.context(), &error)) {
                EXPECT_EQ(rig.machine_hash(), before) << error << " at " << offset;
                continue;
            }
            // Loaded: what the machine now holds saves and reloads to the same machine.
            const uint64_t loaded = rig.machine_hash();
            const std::vector<uint8_t> again = save_now();
            ASSERT_TRUE(debug::load_state_bytes(again.data(), again.size(), rig.context(), &error)) << error;
            EXPECT_EQ(rig.machine_hash(), loaded);
            ASSERT_TRUE(
                debug::load_state_bytes(before_bytes.data(), before_bytes.size(), rig.context(), &error));
            ASSERT_EQ(rig.machine_hash(), before);
        }
    }
}

TEST_F(SavestateLoad, impossible_values_in_each_section_are_refused) {
    const auto sections = split(good);
    const struct {
        uint32_t tag;
        const char* name;
        size_t offset;
        uint8_t value;
    } cases[] = {
        {debug::kTagCpu, "CPU0", 64, 0x00},   // status register mode 0
        {debug::kTagCpu, "CPU0", 180, 0x05},  // call-return depth that the length does not hold
        {debug::kTagIo, "IO_0", 1024, 2},     // halted flag
        {debug::kTagIo, "IO_0", 0x131, 0x80}, // KEYINPUT bit above the buttons
        {debug::kTagAudio, "AUD0", 1, 9},     // square 1 duty index
        {debug::kTagPpu, "PPU0", 0, 228},     // line
        {debug::kTagPpu, "PPU0", 22, 2},      // latched-frame flag
        {debug::kTagSave, "SAV0", 3, 0xFF},   // EEPROM size above 8 KiB
        {debug::kTagBus, "BUS0", 395281, 9},  // clock transfer state
        {debug::kTagMeta, "META", 24, 0},     // one byte too many (offset = length: appended)
    };
    for (const auto& c : cases) {
        auto damaged = sections;
        SnapshotSection* section = find(damaged, c.tag);
        ASSERT_NE(section, nullptr);
        ASSERT_LE(c.offset, section->payload.size());
        if (c.offset == section->payload.size())
            section->payload.push_back(c.value);
        else
            section->payload[c.offset] = c.value;
        SCOPED_TRACE(c.offset);
        const std::string error = expect_refused(join(damaged), "");
        EXPECT_EQ(error.rfind(std::string("snapshot: ") + c.name, 0), 0u) << error;
    }
}

TEST_F(SavestateLoad, counters_extra_tags_and_legacy_containers) {
    auto sections = split(good);
    std::string error;
    uint64_t steps_at_save = 0;
    {
        debug::SnapshotReader meta(find(sections, debug::kTagMeta)->payload.data(), 24);
        steps_at_save = meta.u64();
    }
    // An unknown extra tag in version 2 is ignored.
    auto extra = sections;
    extra.push_back({make_tag("XTRA"), {1, 2, 3}});
    auto bytes = join(extra);
    ASSERT_TRUE(debug::load_state_bytes(bytes.data(), bytes.size(), rig.context(), &error)) << error;
    EXPECT_EQ(rig.steps, steps_at_save);
    EXPECT_EQ(rig.frame_mark, 0u);

    // Without "META" the counters keep their values.
    rig.steps = 5;
    rig.frame_mark = 6;
    auto no_meta = sections;
    remove(no_meta, debug::kTagMeta);
    bytes = join(no_meta);
    ASSERT_TRUE(debug::load_state_bytes(bytes.data(), bytes.size(), rig.context(), &error)) << error;
    EXPECT_EQ(rig.steps, 5u);
    EXPECT_EQ(rig.frame_mark, 6u);

    // Version 1: exactly the seven sections, in any order.
    auto legacy = sections;
    std::reverse(legacy.begin(), legacy.end());
    bytes = join(legacy, 1);
    ASSERT_TRUE(debug::load_state_bytes(bytes.data(), bytes.size(), rig.context(), &error)) << error;
    rig.run(100);
    before = rig.machine_hash();
    expect_refused(join(extra, 1), "snapshot: unsupported legacy v1 section catalog");
    expect_refused(join(no_meta, 1), "snapshot: unsupported legacy v1 section catalog");
    CounterMod mod;
    debug::ModStateRegistry registry;
    ASSERT_TRUE(registry.register_provider(mod.provider("counter"), &error));
    expect_refused(join(legacy, 1), "snapshot: legacy v1 has no MODS migration for active mod catalog",
                   &registry);
    expect_refused(good, "snapshot: missing MODS section for active mod catalog", &registry);
}

TEST_F(SavestateLoad, container_without_mods_has_the_documented_size_and_count) {
    const uint32_t depth = runtime_call_stack_depth();
    auto sections = split(good);
    size_t devices = 0;
    for (uint32_t tag : {debug::kTagBus, debug::kTagIo, debug::kTagAudio, debug::kTagSave, debug::kTagPpu})
        devices += 8 + find(sections, tag)->payload.size();
    const std::vector<uint8_t> now = save_now();
    EXPECT_EQ(now.size(), 52 + (8 + 184 + 4 * depth) + (8 + 24) + devices);
    EXPECT_EQ(now[48], 7);
}

TEST_F(SavestateLoad, call_return_stack_round_trips_and_a_deep_one_is_cut_to_capacity) {
    std::vector<uint32_t> deep(2000);
    for (uint32_t i = 0; i < deep.size(); ++i)
        deep[i] = 0x08000000u + 4 * i;
    runtime_call_stack_restore(deep.data(), 3);
    const std::vector<uint8_t> three = save_now();
    runtime_call_stack_restore(nullptr, 0);
    std::string error;
    ASSERT_TRUE(debug::load_state_bytes(three.data(), three.size(), rig.context(), &error)) << error;
    ASSERT_EQ(runtime_call_stack_depth(), 3u);
    EXPECT_EQ(runtime_call_stack_data()[2], deep[2]);

    auto sections = split(three);
    std::vector<uint8_t>& cpu = find(sections, debug::kTagCpu)->payload;
    cpu.resize(180);
    debug::SnapshotWriter tail;
    tail.u32(2000);
    for (uint32_t v : deep)
        tail.u32(v);
    cpu.insert(cpu.end(), tail.data().begin(), tail.data().end());
    const auto bytes = join(sections);
    ASSERT_TRUE(debug::load_state_bytes(bytes.data(), bytes.size(), rig.context(), &error)) << error;
    ASSERT_EQ(runtime_call_stack_depth(), kCallStackCapacity);
    EXPECT_EQ(runtime_call_stack_data()[1023], deep[1023]);
    runtime_call_stack_restore(nullptr, 0);
}

TEST_F(SavestateLoad, mod_state_travels_with_the_snapshot_and_a_rejected_payload_refuses_the_load) {
    CounterMod first, second;
    debug::ModStateRegistry registry;
    std::string error;
    ASSERT_TRUE(registry.register_provider(first.provider("first"), &error));
    ASSERT_TRUE(registry.register_provider(second.provider("second.mod"), &error));
    first.value = 11;
    second.value = 0xBAD; // saved as is; its validate refuses it on load
    const std::vector<uint8_t> refused = save_now(&registry);
    second.value = 22;
    const std::vector<uint8_t> accepted = save_now(&registry);
    EXPECT_TRUE(registry.closed());
    EXPECT_EQ(split(accepted).back().tag, debug::kTagMods);

    first.value = 1;
    second.value = 2;
    before = rig.machine_hash();
    expect_refused(refused, "counter mod: value 0xBAD refused", &registry);
    EXPECT_EQ(first.loads + second.loads, 0);
    EXPECT_EQ(first.value, 1u);

    ASSERT_TRUE(debug::load_state_bytes(accepted.data(), accepted.size(), rig.context(&registry), &error))
        << error;
    EXPECT_EQ(first.value, 11u);
    EXPECT_EQ(second.value, 22u);

    // Without a registry the catalog is checked against an empty one: it lists providers, so it is refused.
    rig.run(10);
    before = rig.machine_hash();
    expect_refused(accepted, "mod state: catalog format or provider count mismatch");
    // An empty catalog loads anywhere.
    auto sections = split(good);
    sections.push_back({debug::kTagMods, {1, 0, 0, 0, 0, 0, 0, 0}});
    const auto empty_catalog = join(sections);
    EXPECT_TRUE(debug::load_state_bytes(empty_catalog.data(), empty_catalog.size(), rig.context(), &error))
        << error;

    // A provider whose save fails makes the save fail and leaves the output untouched.
    debug::ModStateRegistry failing;
    debug::ModStateProvider broken = first.provider("broken");
    broken.save = [](void*, debug::SnapshotWriter&, std::string* e) {
        *e = "broken: cannot save";
        return false;
    };
    ASSERT_TRUE(failing.register_provider(broken, &error));
    std::vector<uint8_t> out = {9, 9};
    EXPECT_FALSE(debug::save_state_bytes(&out, rig.context(&failing), &error));
    EXPECT_EQ(error, "broken: cannot save");
    EXPECT_EQ(out, (std::vector<uint8_t>{9, 9}));
}

TEST_F(SavestateLoad, a_failed_load_leaves_the_next_save_byte_identical) {
    auto sections = split(good);
    find(sections, debug::kTagPpu)->payload[0] = 250;
    expect_refused(join(sections), "snapshot: PPU0: line 250 is beyond 227");
    EXPECT_EQ(save_now(), before_bytes);
}

// A fresh directory under the system's temporary directory, removed at the end.
class ScratchDir {
  public:
    explicit ScratchDir(const char* name) : path_(std::filesystem::temp_directory_path() / name) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

TEST_F(SavestateLoad, state_files_report_open_read_and_size_problems) {
    ScratchDir dir("tovaquarn_savestate_files");
    std::string error;
    const std::string missing = (dir.path() / "missing.state").string();
    EXPECT_FALSE(debug::load_state(missing.c_str(), rig.context(), &error));
    EXPECT_EQ(error, "snapshot: cannot open for read: " + missing);
    const std::string empty = (dir.path() / "empty.state").string();
    std::ofstream(empty, std::ios::binary).close();
    EXPECT_FALSE(debug::load_state(empty.c_str(), rig.context(), &error));
    EXPECT_EQ(error, "snapshot: empty/unreadable: " + empty);
    const std::string folder = dir.path().string();
    EXPECT_FALSE(debug::load_state(folder.c_str(), rig.context(), &error));
    EXPECT_EQ(error, "snapshot: cannot open for read: " + folder);
    const std::string unwritable = (dir.path() / "no" / "such" / "dir.state").string();
    EXPECT_FALSE(debug::save_state(unwritable.c_str(), rig.context(), &error));
    EXPECT_EQ(error, "snapshot: cannot open for write: " + unwritable);
    EXPECT_EQ(rig.machine_hash(), before);
}

// The save stops dead after each write step (as when the process is killed there): the file at the path
// then loads as the old state or the new one, never as neither.
TEST_F(SavestateLoad, a_save_cut_short_at_any_step_leaves_the_old_or_the_new_file) {
    ScratchDir dir("tovaquarn_savestate_steps");
    const std::string path = (dir.path() / "slot.state").string();
    std::string error;
    for (const debug::WriteStep stop : {debug::WriteStep::kTemporaryWritten,
                                        debug::WriteStep::kTemporaryFlushed, debug::WriteStep::kReplaced}) {
        {
            std::ofstream old(path, std::ios::binary | std::ios::trunc);
            old.write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(good.size()));
        }
        EXPECT_EXIT(
            {
                debug::save_state_with_steps(path.c_str(), rig.context(), nullptr,
                                             [stop](debug::WriteStep step) {
                                                 if (step == stop) std::_Exit(3);
                                             });
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(3), "");
        ASSERT_TRUE(debug::load_state(path.c_str(), rig.context(), &error)) << error;
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        if (stop == debug::WriteStep::kReplaced)
            EXPECT_EQ(file, before_bytes);
        else
            EXPECT_EQ(file, good);
        ASSERT_TRUE(debug::load_state_bytes(before_bytes.data(), before_bytes.size(), rig.context(), &error));
    }
}

} // namespace
} // namespace tovaquarn::test
