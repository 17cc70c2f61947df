// The discovery driver: works through the seed queue, then sorts, cuts and folds pinned entries into mid
// entries.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <unordered_map>

#include "armv4t/finder/function_finder.h"

namespace tovaquarn {
namespace {

constexpr size_t kQueueBrake = 2'000'000; // queue length at which discovery is declared non-converging
constexpr uint8_t kOriginUser = 1;
constexpr uint8_t kOriginFound = 2;

struct QueuedSeed {
    FunctionSeed seed;
    bool from_user_seed = false;
};

// source - entry as a signed 64-bit value (no wrap), which tells a code copy from the code it was copied
// from.
int64_t displacement(const Function& fn) {
    return static_cast<int64_t>(fn.source) - static_cast<int64_t>(fn.entry);
}

} // namespace

void FunctionFinder::run(uint64_t max_functions) {
    // Preparation.
    std::unordered_set<uint64_t> user_keys;
    for (const FunctionSeed& seed : seeds)
        user_keys.insert(function_key(seed.addr, seed.mode));
    const size_t user_seeds = seeds.size();
    user_seed_count = user_seeds;
    std::vector<FunctionSeed> copy_seeds = collect_code_copy_seeds();
    code_copy_seed_count = copy_seeds.size();
    for (FunctionSeed& seed : copy_seeds)
        seeds.push_back(std::move(seed));
    for (const FunctionSeed& seed : seeds)
        if (addr_in_data_range(seed.addr)) record_collision(seed.addr, 0, seed.name, "seed");

    std::unordered_set<uint64_t> queued;
    std::unordered_map<uint64_t, size_t> first_seed;
    std::unordered_map<uint64_t, uint8_t> origin;
    std::deque<QueuedSeed> waiting; // entries not yet processed, in processing order
    size_t processed = 0;           // entries taken from the front so far
    for (size_t i = 0; i < seeds.size(); ++i) {
        const uint64_t key = function_key(seeds[i].addr, seeds[i].mode);
        queued.insert(key);
        first_seed.emplace(key, i);
        waiting.push_back({seeds[i], i < user_seeds});
        origin[key] |= i < user_seeds ? kOriginUser : kOriginFound;
    }
    size_t user_waiting = user_seeds;

    // The queue is the processed prefix followed by `waiting`; the entries found while processing one entry
    // go to the front of `waiting`, so they are processed next, in the order found.
    std::vector<QueuedSeed> fresh;
    while (!waiting.empty()) {
        if (user_waiting == 0 && functions.size() >= max_functions) break;
        const size_t pos = processed;
        if (processed + waiting.size() > kQueueBrake) {
            std::fprintf(stderr,
                         "[finder] WORKLIST BRAKE at %zu (pos=%zu functions=%zu) — halting; discovery is not "
                         "converging\n",
                         processed + waiting.size(), pos, functions.size());
            std::fflush(stderr);
            break;
        }
        QueuedSeed entry = std::move(waiting.front());
        waiting.pop_front();
        ++processed;
        if (entry.from_user_seed && user_waiting > 0) --user_waiting;
        const uint64_t key = function_key(entry.seed.addr, entry.seed.mode);
        const bool user_entry = entry.from_user_seed || user_keys.count(key) != 0;
        if (!user_entry && functions.size() >= max_functions) continue;
        if (auto first = first_seed.find(key); first != first_seed.end()) {
            const FunctionSeed& seed = seeds[first->second];
            if (!seed.name.empty()) entry.seed.name = seed.name;
            if (entry.seed.source == 0) entry.seed.source = seed.source;
        }
        const size_t before = functions.size();
        discover_one(entry.seed.addr, entry.seed.mode, entry.seed.name, entry.seed.source,
                     entry.seed.speculative);
        if (functions.size() == before) continue;

        const Function& fn = functions.back();
        fresh.clear();
        auto enqueue = [&](const FunctionSeed& seed) {
            const uint64_t k = function_key(seed.addr, seed.mode);
            origin[k] |= kOriginFound;
            if (!queued.insert(k).second) return;
            fresh.push_back({seed, user_entry});
            if (user_entry) ++user_waiting;
        };
        for (uint32_t target : fn.targets) {
            FunctionSeed seed;
            seed.addr = target;
            seed.mode = fn.mode;
            if (fn.source != fn.entry) {
                // The target's bytes at the same displacement, when that lands inside the image.
                const int64_t s = static_cast<int64_t>(target) - fn.entry + fn.source;
                if (s >= 0 && s <= 0xFFFFFFFF && in_image(static_cast<uint32_t>(s)))
                    seed.source = static_cast<uint32_t>(s);
            }
            seed.speculative = entry.seed.speculative;
            enqueue(seed);
        }
        for (auto* list : {&pending_seeds, &literal_seeds, &table_seeds}) {
            for (const FunctionSeed& seed : *list)
                enqueue(seed);
            list->clear();
        }
        for (auto it = fresh.rbegin(); it != fresh.rend(); ++it)
            waiting.push_front(std::move(*it));
    }

    // Post-processing.
    if (!excluded.empty()) {
        const size_t before = functions.size();
        std::erase_if(functions, [&](const Function& fn) { return excluded.count(fn.entry) != 0; });
        excluded_function_count = before - functions.size();
    }
    std::stable_sort(functions.begin(), functions.end(), [](const Function& a, const Function& b) {
        if (a.entry != b.entry) return a.entry < b.entry;
        return static_cast<uint8_t>(is_thumb(a.mode)) < static_cast<uint8_t>(is_thumb(b.mode));
    });
    auto pinned = [&](const Function& fn) { return pinned_keys.count(function_key(fn.entry, fn.mode)) != 0; };
    auto same_kind = [](const Function& a, const Function& b) {
        return is_thumb(a.mode) == is_thumb(b.mode) && displacement(a) == displacement(b);
    };
    // Cutting: a function ends where the next function of the same kind begins.
    for (size_t i = 0; i < functions.size(); ++i) {
        Function& fn = functions[i];
        if (pinned(fn)) continue;
        for (size_t j = i + 1; j < functions.size(); ++j) {
            const Function& next = functions[j];
            if (!same_kind(fn, next) || pinned(next)) continue;
            if (next.entry > fn.entry) fn.end = std::min(fn.end, next.entry);
            break;
        }
    }
    // Mid entries: a pinned function inside another of the same kind becomes its resume point.
    uint64_t mid_entries_added = 0;
    for (size_t e = 0; e < functions.size(); ++e) {
        Function& inner = functions[e];
        if (!pinned(inner)) continue;
        Function* host = nullptr;
        for (Function& outer : functions) {
            if (&outer == &inner || pinned(outer) || !same_kind(outer, inner)) continue;
            if (outer.entry < inner.entry && inner.entry < outer.end && (!host || outer.entry > host->entry))
                host = &outer;
        }
        if (host) {
            host->mid_entries.push_back(inner.entry);
            inner.absorbed = true;
            ++mid_entries_added;
        }
    }
    mid_entry_count = mid_entries_added;
    functions_with_mid_entries = 0;
    for (Function& fn : functions) {
        std::sort(fn.mid_entries.begin(), fn.mid_entries.end());
        if (!fn.mid_entries.empty()) ++functions_with_mid_entries;
    }
    std::erase_if(functions, [](const Function& fn) { return fn.absorbed; });
    if (every_instruction_mid_entries) {
        mid_entry_count = 0;
        functions_with_mid_entries = 0;
        for (Function& fn : functions) {
            const uint32_t width = instruction_width(fn.mode);
            for (uint64_t a = static_cast<uint64_t>(fn.entry) + width; a < fn.end; a += width)
                fn.mid_entries.push_back(static_cast<uint32_t>(a));
            std::sort(fn.mid_entries.begin(), fn.mid_entries.end());
            fn.mid_entries.erase(std::unique(fn.mid_entries.begin(), fn.mid_entries.end()),
                                 fn.mid_entries.end());
            mid_entry_count += fn.mid_entries.size();
            if (!fn.mid_entries.empty()) ++functions_with_mid_entries;
        }
    }

    // Statistics.
    function_count = functions.size();
    arm_function_count = 0;
    thumb_function_count = 0;
    seeded_only_count = 0;
    discovered_only_count = 0;
    seeded_and_discovered_count = 0;
    for (const Function& fn : functions) {
        ++(is_thumb(fn.mode) ? thumb_function_count : arm_function_count);
        const auto it = origin.find(function_key(fn.entry, fn.mode));
        const uint8_t o = it == origin.end() ? 0 : it->second;
        if (o == kOriginUser) ++seeded_only_count;
        if (o == kOriginFound) ++discovered_only_count;
        if (o == (kOriginUser | kOriginFound)) ++seeded_and_discovered_count;
    }
}

} // namespace tovaquarn
