// A scriptable stand-in for the outside netplay host: plain state that the tests set, a callback table built
// over it, and records of what the launcher asked of it. Also an in-memory moderation list and port probes.
#pragma once

#include "launcher/netplay_host.h"
#include "launcher/screens/netplay_links.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace tovaquarn::testing {

// Copies `text` into a fixed field, cut to its size less one.
template <size_t N>
void put(char (&field)[N], const std::string& text) {
    std::strncpy(field, text.c_str(), N - 1);
    field[N - 1] = '\0';
}

struct FakeHost {
    // Answers.
    std::string lobby_url = "https://lobby.example";
    std::string default_name;
    bool connected = true;
    int connecting = 0;
    std::vector<NetplayLobbyInfo> lobbies;
    std::vector<int> refuse_lobby; // indexes whose get_lobby answers 0
    std::vector<NetplayAddress> addresses;
    std::string local_address;
    bool in_lobby = false;
    bool is_host = false;
    std::vector<NetplayMember> members;
    int lobby_max_players = 0;
    int join_result = 0;
    int create_result = 0;
    std::string create_rewrites_port; // the host moves the lobby to this port
    std::string error_key;
    std::string matchmaking_message;
    std::vector<NetplayChatMessage> lobby_chat;
    std::vector<NetplayChatMessage> server_chat;
    int chat_send_result = 0;
    int report_result = 0;
    int auth_state = 0;
    int sign_in_available = 0; // non-zero: the table offers sign-in
    int sign_in_starts = 0;
    std::string account_name;
    bool launch_ready = false;
    NetplayLaunch launch{};
    int join_queue_result = 0;
    std::vector<NetplayOnlinePlayer> online;
    // Records.
    int polls = 0;
    int connects = 0;
    int list_requests = 0;
    int clear_errors = 0;
    int leaves = 0;
    int launches_taken = 0;
    std::string announced_name;
    std::string url_set;
    std::vector<std::string> blocked_pushes;
    std::string joined_id, joined_password, joined_bind;
    std::string created_name, created_endpoint;
    int created_lan = -1, created_players = 0;
    std::vector<std::string> sent_chat;
    std::string reported_id, reported_reason, reported_note;
    int input_delay_set = -1, prediction_set = -1;
    bool started = false;
    std::vector<std::pair<int, int>> memcard_offers; // (card state, offer) per set_memcard_offer call
    std::vector<std::string> seat_calls;             // "move a->b", "take s", "swap s" in call order
    bool swap_waiting = false;                       // a swap request from "Obs" in slot 2 waits
    std::vector<int> swap_answers;

    static FakeHost& of(void* user) { return *static_cast<FakeHost*>(user); }

    void add_chat(std::vector<NetplayChatMessage>& log, const std::string& sender, const std::string& sender_id,
                  const std::string& text, bool own) {
        NetplayChatMessage m{};
        put(m.sender, sender);
        put(m.sender_id, sender_id);
        put(m.text, text);
        put(m.message_id, "msg-" + std::to_string(log.size() + 1));
        m.own = own ? 1 : 0;
        m.serial = static_cast<uint32_t>(log.size() + 1);
        log.push_back(m);
    }

    // The full table: every slot the pages use is set.
    QuarnLauncherCNetplayCallbacks table() {
        QuarnLauncherCNetplayCallbacks t{};
        t.user = this;
        t.get_lobby_url = [](void* u) { return of(u).lobby_url.c_str(); };
        t.set_lobby_url = [](void* u, const char* url) { of(u).url_set = url; };
        t.connect = [](void* u) { ++of(u).connects; };
        t.is_connected = [](void* u) { return of(u).connected ? 1 : 0; };
        t.poll = [](void* u) { ++of(u).polls; };
        t.set_player_name = [](void* u, const char* name) { of(u).announced_name = name; };
        t.default_player_name = [](void* u) { return of(u).default_name.c_str(); };
        t.request_lobby_list = [](void* u) { ++of(u).list_requests; };
        t.lobby_count = [](void* u) { return static_cast<int>(of(u).lobbies.size()); };
        t.get_lobby = [](void* u, int i, NetplayLobbyInfo* out) {
            FakeHost& h = of(u);
            if (i < 0 || i >= static_cast<int>(h.lobbies.size())) return 0;
            for (int r : h.refuse_lobby)
                if (r == i) return 0;
            *out = h.lobbies[i];
            return 1;
        };
        t.local_address = [](void* u, char* out, int capacity) {
            FakeHost& h = of(u);
            if (h.local_address.empty()) return 0;
            std::strncpy(out, h.local_address.c_str(), capacity - 1);
            return 1;
        };
        t.public_address = [](void*, char* out, int capacity) {
            std::strncpy(out, "203.0.113.9", capacity - 1);
            return 1;
        };
        t.create_lobby = [](void* u, const char* name, char* endpoint, const char*, QuarnLauncherCSettings*, int lan,
                            int players) {
            FakeHost& h = of(u);
            h.created_name = name;
            h.created_endpoint = endpoint;
            h.created_lan = lan;
            h.created_players = players;
            if (h.create_result != 0) return h.create_result;
            if (!h.create_rewrites_port.empty()) {
                std::string e = endpoint;
                e = e.substr(0, e.rfind(':') + 1) + h.create_rewrites_port;
                std::strncpy(endpoint, e.c_str(), 95);
            }
            h.in_lobby = true;
            h.is_host = true;
            return 0;
        };
        t.join_lobby = [](void* u, const NetplayLobbyInfo* lobby, const char* password, const char* bind) {
            FakeHost& h = of(u);
            h.joined_id = lobby->id;
            h.joined_password = password;
            h.joined_bind = bind;
            if (h.join_result == 0) h.in_lobby = true;
            return h.join_result;
        };
        t.leave_lobby = [](void* u) {
            ++of(u).leaves;
            of(u).in_lobby = false;
        };
        t.in_lobby = [](void* u) { return of(u).in_lobby ? 1 : 0; };
        t.is_host = [](void* u) { return of(u).is_host ? 1 : 0; };
        t.member_count = [](void* u) { return static_cast<int>(of(u).members.size()); };
        t.get_member = [](void* u, int i, NetplayMember* out) {
            FakeHost& h = of(u);
            if (i < 0 || i >= static_cast<int>(h.members.size())) return 0;
            *out = h.members[i];
            return 1;
        };
        t.start_match = [](void* u, QuarnLauncherCSettings*) {
            of(u).started = true;
            return 0;
        };
        t.launch_ready = [](void* u) { return of(u).launch_ready ? 1 : 0; };
        t.launch_taken = [](void* u) {
            ++of(u).launches_taken;
            of(u).launch_ready = false;
        };
        t.take_launch = [](void* u, NetplayLaunch* out) {
            *out = of(u).launch;
            return 1;
        };
        t.enum_address = [](void* u, int i, NetplayAddress* out) {
            FakeHost& h = of(u);
            if (i >= static_cast<int>(h.addresses.size())) return 0;
            *out = h.addresses[i];
            return 1;
        };
        t.last_error_key = [](void* u) { return of(u).error_key.c_str(); };
        t.clear_error = [](void* u) {
            ++of(u).clear_errors;
            of(u).error_key.clear();
        };
        t.set_input_delay = [](void* u, int frames) { of(u).input_delay_set = frames; };
        t.get_lobby_max_players = [](void* u) { return of(u).lobby_max_players; };
        t.set_input_prediction = [](void* u, int frames) { of(u).prediction_set = frames; };
        t.connecting = [](void* u) { return of(u).connecting; };
        t.lobby_chat_send = [](void* u, const char* line) {
            FakeHost& h = of(u);
            if (h.chat_send_result != 0) return h.chat_send_result;
            h.sent_chat.push_back(line);
            h.add_chat(h.lobby_chat, "You", "acct-self", line, true);
            return 0;
        };
        t.lobby_chat_count = [](void* u) { return static_cast<int>(of(u).lobby_chat.size()); };
        t.lobby_chat_get = [](void* u, int i, NetplayChatMessage* out) {
            FakeHost& h = of(u);
            if (i < 0 || i >= static_cast<int>(h.lobby_chat.size())) return 0;
            *out = h.lobby_chat[i];
            return 1;
        };
        t.online_count = [](void* u) { return static_cast<int>(of(u).online.size()); };
        t.get_online_player = [](void* u, int i, NetplayOnlinePlayer* out) {
            FakeHost& h = of(u);
            if (i < 0 || i >= static_cast<int>(h.online.size())) return 0;
            *out = h.online[i];
            return 1;
        };
        t.auth_state = [](void* u) { return of(u).auth_state; };
        t.sign_in_available = [](void* u) { return of(u).sign_in_available; };
        t.start_sign_in = [](void* u) {
            ++of(u).sign_in_starts;
            of(u).auth_state = 1;
            return 0;
        };
        t.account_name = [](void* u) { return of(u).account_name.c_str(); };
        t.report_messages = [](void* u, const char* const* ids, int count, const char* reason, const char* note) {
            FakeHost& h = of(u);
            if (count == 1) h.reported_id = ids[0];
            h.reported_reason = reason;
            h.reported_note = note;
            return h.report_result;
        };
        t.set_blocked_ids = [](void* u, const char* ids) { of(u).blocked_pushes.push_back(ids); };
        t.set_memcard_offer = [](void* u, int state, int offer) { of(u).memcard_offers.push_back({state, offer}); };
        t.swap_request = [](void* u, char* name, int capacity, int* slot) {
            if (!of(u).swap_waiting) return 0;
            std::snprintf(name, capacity, "Obs");
            *slot = 2;
            return 1;
        };
        t.answer_swap = [](void* u, int accept) {
            of(u).swap_answers.push_back(accept);
            of(u).swap_waiting = false;
        };
        t.join_queue = [](void* u, const char*) { return of(u).join_queue_result; };
        t.matchmaking_message = [](void* u) { return of(u).matchmaking_message.c_str(); };
        return t;
    }
};

inline NetplayLobbyInfo lobby(const std::string& id, const std::string& name, int players, int max_players,
                              bool locked = false) {
    NetplayLobbyInfo info{};
    put(info.id, id);
    put(info.name, name);
    info.players = players;
    info.max_players = max_players;
    info.locked = locked ? 1 : 0;
    info.latency_ms = 23;
    put(info.country, "nz");
    return info;
}

inline NetplayMember member(int slot, const std::string& name, const std::string& id, bool self, bool host) {
    NetplayMember m{};
    m.slot = slot;
    put(m.name, name);
    put(m.id, id);
    m.is_self = self ? 1 : 0;
    m.is_host = host ? 1 : 0;
    m.mods_ready = 1;
    m.latency_ms = self ? -1 : 41;
    return m;
}

// In-memory moderation list and port probes with chosen free ports, installed for one test.
struct FakeServices {
    struct Entry {
        std::string id, name;
        int level;
    };
    static inline std::vector<Entry> entries;
    static inline std::vector<int> busy_ports;
    static inline bool guest_bind_fails = false;

    static bool busy(int port) {
        for (int p : busy_ports)
            if (p == port) return true;
        return false;
    }
    static NetplayServices make() {
        NetplayServices s{};
        s.udp_port_available = [](int port) { return port >= 1 && port <= 65535 && !busy(port) ? 1 : 0; };
        s.udp_find_free_port = [](int start, int span) {
            for (int p = start; p < start + span && p < 65536; ++p)
                if (!busy(p)) return p;
            return -1;
        };
        s.udp_prepare_guest_bind = [](char* out, size_t capacity) {
            if (guest_bind_fails || capacity < 16) return -1;
            std::strncpy(out, "0.0.0.0:7778", capacity - 1);
            return 0;
        };
        s.endpoint_port = [](const char* endpoint) {
            const char* colon = std::strrchr(endpoint, ':');
            const int port = colon != nullptr ? std::atoi(colon + 1) : 0;
            return port >= 1 && port <= 65535 ? port : 7777;
        };
        s.endpoint_set_port = [](char* endpoint, size_t capacity, int port) {
            std::string e = endpoint;
            e = e.substr(0, e.rfind(':')) + ":" + std::to_string(port);
            if (e.size() + 1 > capacity) return -1;
            std::strcpy(endpoint, e.c_str());
            return 0;
        };
        s.moderation_level = [](const char* id) {
            for (const Entry& e : entries)
                if (e.id == id) return e.level;
            return 0;
        };
        s.moderation_set = [](const char* id, const char* name, int level) {
            for (size_t i = 0; i < entries.size(); ++i) {
                if (entries[i].id != id) continue;
                if (level == 0) {
                    entries[i] = entries.back();
                    entries.pop_back();
                } else {
                    entries[i].level = level;
                }
                return;
            }
            if (level != 0) entries.push_back({id, name, level});
        };
        s.moderation_count = []() { return static_cast<int>(entries.size()); };
        s.moderation_get = [](int i, char* id, size_t id_cap, char* name, size_t name_cap, int* level) {
            if (i < 0 || i >= static_cast<int>(entries.size())) return 0;
            std::snprintf(id, id_cap, "%s", entries[i].id.c_str());
            std::snprintf(name, name_cap, "%s", entries[i].name.c_str());
            *level = entries[i].level;
            return 1;
        };
        s.moderation_blocked_list = [](char* out, size_t capacity) {
            std::string all;
            for (const Entry& e : entries)
                if (e.level == 2) all += (all.empty() ? "" : ";") + e.id;
            std::snprintf(out, capacity, "%s", all.c_str());
            return static_cast<int>(all.size());
        };
        return s;
    }
    // Installs fresh fakes; the destructor restores the built-in services.
    FakeServices() {
        entries.clear();
        busy_ports.clear();
        guest_bind_fails = false;
        const NetplayServices s = make();
        np_set_services(&s);
    }
    ~FakeServices() { np_set_services(nullptr); }
};

} // namespace tovaquarn::testing
