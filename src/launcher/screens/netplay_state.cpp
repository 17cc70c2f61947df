// The netplay pages' state helpers: host answers turned into model fields and status texts, the multi-step
// actions (connect and list, join, match start, automatch, blocked-list push) and the network settings file.
#include "launcher/screens/netplay_state.h"

#include "launcher/launcher_model_media.h"
#include "launcher/launcher_mods.h"
#include "launcher/launcher_text.h"
#include "launcher/screens/netplay_links.h"
#include "launcher/stores/replace_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tovaquarn {
namespace {

constexpr const char* kConnecting = "Connecting to lobby server\xE2\x80\xA6";

// Host error keys and their messages for the status line.
struct ErrorText {
    const char* key;
    const char* text;
};
constexpr ErrorText kErrorTexts[] = {
    {"password_invalid", "That password can't be used. Use a shorter one without control characters."},
    {"need_players", "Need two players before starting."},
    {"missing_endpoints", "Peer connection info missing \xE2\x80\x94 have guests rejoin, then retry Play."},
    {"relay_unavailable",
     "Lobby UDP SFU is unavailable. Fix INPUT_RELAY_* on the lobby server (online matches require it)."},
    {"host_slot_fixed", "Host stays in seat 1. Rearrange guests among the other seats."},
    {"not_host", "Only the host can start the match."},
    {"not_all_ready", "Lobby server is outdated (ready gate). Retry Play, or redeploy quarn-net-server main."},
    {"connect_timeout_ice", "Online connection timed out. Allow the game through your firewall, then rejoin and retry."},
    {"connect_timeout_lan",
     "LAN connection timed out. Check the address, firewall, and that both players are still in the lobby."},
    {"peer_disconnected", "The other player stopped responding. Rejoin to retry."},
    {"transport_unavailable", "Online transport could not start. This build must include ICE/NAT traversal."},
    {"netplay_start_failed", "Netplay could not start. Check the log and retry."},
    {"disc_mismatch", "Disc dump does not match the host (TOC / tracks). Mount the same supported .cue dump."},
    {"version_mismatch", "Game version does not match the lobby."},
    {"game_mismatch", "This lobby is for a different game."},
    {"peer_needs_mods",
     "Cannot start yet: a player is missing mods this lobby uses. Open Mods to see who, or turn the mod off."},
    {"need_mods", "This lobby needs mods you do not have. Open Mods to see which, install them, then join again."},
    {"mod_offer_too_large", "Too many mods installed to announce to the lobby. Remove some and try again."},
};

bool has_text(const char* text) {
    return text != nullptr && text[0] != '\0';
}

void set_status(LauncherModel* m, const char* text) {
    launcher_copy_text(m->netplay_status, text);
}

bool s_was_connected = false;
char s_last[10496];

int clamp_players(const LauncherModel* m) {
    return std::clamp(m->player_count, 2, 8);
}

// Copies `value` into `field` of `size` bytes when it is not empty.
void take_value(char* field, size_t size, const std::string& value) {
    if (!value.empty()) launcher_copy_text(field, size, value.c_str());
}

bool secret_name(std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* word : {"token", "pass", "secret", "key", "auth", "session", "sig"})
        if (name.find(word) != std::string::npos) return true;
    return false;
}

} // namespace

const QuarnLauncherCNetplayCallbacks* np_table(const LauncherModel* model) {
    return model != nullptr && model->netplay_enabled ? model->netplay : nullptr;
}

const char* np_text(const char* text) {
    return text != nullptr ? text : "";
}

bool np_port_text_valid(const char* text) {
    if (!has_text(text)) return false;
    long value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + (*c - '0');
        if (value > 65535) return false;
    }
    return value >= 1;
}

bool np_disc_ok(const LauncherModel* model) {
    if (model == nullptr || !model->netplay_enabled) return false;
    if (model->profile == nullptr || !model->profile->media_is_disc) return true;
    return model->media_chosen && model->disc_verdict == 1 && model->disc_compatible;
}

const char* np_disc_note(const LauncherModel*) {
    return "";
}

const char* np_effective_name(const LauncherModel* model) {
    if (model == nullptr) return "";
    const QuarnLauncherCNetplayCallbacks* t = np_table(model);
    if (t != nullptr && t->auth_state != nullptr && t->account_name != nullptr && t->auth_state(t->user) == 2) {
        const char* name = t->account_name(t->user);
        if (has_text(name)) return name;
    }
    return model->settings.netplay_nickname;
}

void np_open_name_modal(LauncherModel* model) {
    if (model == nullptr) return;
    launcher_copy_text(model->lobby_nickname, np_effective_name(model));
    model->name_error[0] = '\0';
    model->name_prompt_open = 1;
}

void np_refresh_host_ip(LauncherModel* model) {
    const QuarnLauncherCNetplayCallbacks* t = np_table(model);
    if (t == nullptr) return;
    LauncherModel* m = model;
    m->host_ip_count = 0;
    if (t->enum_address != nullptr) {
        for (int i = 0; i < 8; ++i) {
            NetplayAddress entry{};
            if (t->enum_address(t->user, i, &entry) == 0) break;
            entry.address[sizeof entry.address - 1] = '\0';
            entry.label[sizeof entry.label - 1] = '\0';
            if (entry.address[0] == '\0') continue;
            const bool seen = std::any_of(m->host_ips, m->host_ips + m->host_ip_count, [&](const NetplayAddress& a) {
                return std::strcmp(a.address, entry.address) == 0;
            });
            if (!seen) m->host_ips[m->host_ip_count++] = entry;
        }
    }
    if (m->host_ip_count == 0 && t->local_address != nullptr) {
        NetplayAddress entry{};
        if (t->local_address(t->user, entry.address, static_cast<int>(sizeof entry.address)) != 0) {
            entry.address[sizeof entry.address - 1] = '\0';
            if (entry.address[0] != '\0') {
                launcher_copy_text(entry.label, "Local network");
                m->host_ips[m->host_ip_count++] = entry;
            }
        }
    }
    if (m->host_ip_count == 0) {
        launcher_copy_text(m->lobby_status_text, "Unavailable");
        return;
    }
    char key[64];
    launcher_copy_text(key, m->preferred_ip[0] != '\0' ? m->preferred_ip : m->lobby_status_text);
    int chosen = 0;
    for (int i = 0; i < m->host_ip_count; ++i) {
        if (std::strcmp(m->host_ips[i].address, key) == 0) {
            chosen = i;
            break;
        }
    }
    launcher_copy_text(m->lobby_status_text, m->host_ips[chosen].address);
    launcher_copy_text(m->preferred_ip, m->host_ips[chosen].address);
}

void np_connect_and_list(LauncherModel* model) {
    const QuarnLauncherCNetplayCallbacks* t = np_table(model);
    if (t == nullptr) return;
    if (t->set_player_name != nullptr && model->settings.netplay_nickname[0] != '\0')
        t->set_player_name(t->user, model->settings.netplay_nickname);
    const bool connected = t->is_connected != nullptr && t->is_connected(t->user) != 0;
    const int connecting = t->connecting != nullptr ? t->connecting(t->user) : 0;
    if (!connected && connecting == 0 && t->connect != nullptr) t->connect(t->user);
    if (t->request_lobby_list != nullptr) t->request_lobby_list(t->user);
    model->netplay_opened_at_start = 1;
    if (!connected) set_status(model, kConnecting);
}

void np_ingest_last_error(LauncherModel* model, const QuarnLauncherCNetplayCallbacks* table) {
    if (model == nullptr || table == nullptr || table->last_error_key == nullptr) return;
    const char* key = table->last_error_key(table->user);
    if (!has_text(key)) return;
    LauncherModel* m = model;
    if (std::strcmp(key, "name_rejected") == 0) {
        launcher_copy_text(m->name_error, "That name can't be used. Please pick another one.");
        m->settings.netplay_nickname[0] = '\0';
        m->name_prompt_open = 1;
        m->name_prompt_shown = 1;
    } else if (std::strcmp(key, "lobby_name_rejected") == 0) {
        launcher_copy_text(m->lobby_name_error, "That lobby name can't be used. Please rename the lobby.");
        m->host_prompt_open = 1;
    } else if (std::strcmp(key, "cooldown") == 0) {
        const char* why = table->matchmaking_message != nullptr ? table->matchmaking_message(table->user) : nullptr;
        std::snprintf(m->netplay_status, sizeof m->netplay_status, "Matchmaking: %s",
                      has_text(why) ? why : "Cooldown For Declining");
    } else {
        const ErrorText* row = std::find_if(std::begin(kErrorTexts), std::end(kErrorTexts),
                                            [&](const ErrorText& e) { return std::strcmp(e.key, key) == 0; });
        if (row != std::end(kErrorTexts)) {
            set_status(m, row->text);
        } else {
            std::snprintf(m->netplay_status, sizeof m->netplay_status, "Lobby error: %s", key);
        }
    }
    if (table->clear_error != nullptr) table->clear_error(table->user);
}

void np_automatch_queue(LauncherModel* model, const char* queue_id) {
    const QuarnLauncherCNetplayCallbacks* t = np_table(model);
    if (t == nullptr || t->join_queue == nullptr) return;
    if (t->join_queue(t->user, np_text(queue_id)) == 0) {
        model->netplay_status[0] = '\0';
        return;
    }
    const char* why = t->matchmaking_message != nullptr ? t->matchmaking_message(t->user) : nullptr;
    set_status(model, has_text(why) ? why : "Could not join the automatch queue.");
}

void np_push_blocks(LauncherModel* model) {
    const QuarnLauncherCNetplayCallbacks* t = np_table(model);
    if (t == nullptr || t->set_blocked_ids == nullptr) return;
    char list[sizeof s_last];
    np_services().moderation_blocked_list(list, sizeof list);
    list[sizeof list - 1] = '\0';
    if (t->is_connected == nullptr || t->is_connected(t->user) == 0) {
        s_was_connected = false;
        return;
    }
    if (s_was_connected && std::strcmp(list, s_last) == 0) return;
    s_was_connected = true;
    launcher_copy_text(s_last, list);
    t->set_blocked_ids(t->user, list);
}

void np_push_blocks_reset() {
    s_was_connected = false;
    s_last[0] = '\0';
}

void np_lobby_snapshot(LauncherModel* model, const QuarnLauncherCNetplayCallbacks* table, LobbySnapshot* out) {
    if (out == nullptr) return;
    std::memset(out, 0, sizeof *out);
    if (model == nullptr) return;
    const QuarnLauncherCNetplayCallbacks* t = table;
    const auto ask = [&](int (*slot)(void*)) { return t != nullptr && slot != nullptr ? slot(t->user) : 0; };
    out->is_host = ask(t != nullptr ? t->is_host : nullptr) != 0;
    const int members = ask(t != nullptr ? t->member_count : nullptr);
    const int told = ask(t != nullptr ? t->get_lobby_max_players : nullptr);
    if (told > 1) {
        model->lobby_max_players = told;
        out->seat_count = std::min(told, 8);
    } else if (model->lobby_max_players > 1) {
        out->seat_count = std::min(model->lobby_max_players, 8);
    } else {
        out->seat_count = model->lobby_max_players == 1 ? 2 : clamp_players(model);
    }
    if (ask(t != nullptr ? t->spectators_enabled : nullptr) != 0) {
        out->spectator_count = std::min(ask(t->spectator_seats), 4);
        out->first_spectator = t->first_spectator_slot != nullptr ? t->first_spectator_slot(t->user, 0) : 0;
        if (out->first_spectator <= 0) out->spectator_count = 0;
        out->spectator_count = std::max(out->spectator_count, 0);
    }
    for (int i = 0; t != nullptr && t->get_member != nullptr && i < members; ++i) {
        NetplayMember member{};
        if (t->get_member(t->user, i, &member) == 0) continue;
        member.name[sizeof member.name - 1] = '\0';
        member.id[sizeof member.id - 1] = '\0';
        member.country[sizeof member.country - 1] = '\0';
        const bool taken = member.name[0] != '\0';
        const int spectator_row = member.slot - out->first_spectator;
        if (member.spectator != 0) {
            if (out->spectator_count > 0 && spectator_row >= 0 && spectator_row < out->spectator_count) {
                out->spectators[spectator_row] = member;
                out->spectator_taken[spectator_row] = taken;
            }
        } else if (static_cast<uint32_t>(member.slot) <= 7) {
            out->seats[member.slot] = member;
            out->seat_taken[member.slot] = taken;
        }
    }
    for (int s = 0; s < out->seat_count; ++s) {
        if (!out->seat_taken[s]) continue;
        ++out->taken_count;
        const NetplayMember& member = out->seats[s];
        if (member.mods_ready != 0 || member.is_host != 0) continue;
        ++out->missing_mods_count;
        const size_t used = std::strlen(out->missing_mods_names);
        std::snprintf(out->missing_mods_names + used, sizeof out->missing_mods_names - used, "%s%s",
                      used > 0 ? ", " : "", member.name);
    }
    if (out->seat_count > 3 && t != nullptr) {
        out->two_console = t->lobby_type != nullptr ? t->lobby_type(t->user) == 1 : ask(t->link_supported) != 0;
    }
}

void np_note_joined(LauncherModel* model, const char* id, int max_players) {
    if (model == nullptr) return;
    const char* text = np_text(id);
    if (std::strncmp(text, "lan:", 4) == 0) {
        model->lobby_has_invite = 1;
        launcher_copy_text(model->lobby_invite, text + 4);
    } else {
        model->lobby_has_invite = 0;
        model->lobby_invite[0] = '\0';
    }
    model->lobby_max_players = max_players > 1 ? max_players : clamp_players(model);
}

void np_join_selected(LauncherModel* model) {
    const QuarnLauncherCNetplayCallbacks* t = np_table(model);
    if (t == nullptr) return;
    LauncherModel* m = model;
    if (m->lobby_selected < 0) {
        set_status(m, "Select a lobby from the server list.");
        return;
    }
    NetplayLobbyInfo info{};
    if (t->get_lobby == nullptr || t->get_lobby(t->user, m->lobby_selected, &info) == 0) {
        set_status(m, "Selected lobby is no longer available.");
        return;
    }
    info.id[sizeof info.id - 1] = '\0';
    if (info.locked != 0) {
        m->join_password[0] = '\0';
        m->join_prompt_open = 1;
        return;
    }
    if (t->join_lobby == nullptr) return;
    char bind[64];
    if (np_services().udp_prepare_guest_bind(bind, sizeof bind) != 0) {
        set_status(m, "No free UDP port near 7778. Try again.");
        return;
    }
    const int r = t->join_lobby(t->user, &info, "", bind);
    if (r == -3) {
        set_status(m, "No LAN/Direct IP lobby at that address. If the host is online, join from the server list.");
        return;
    }
    if (r != 0) {
        set_status(m, "Could not join lobby.");
        return;
    }
    np_note_joined(m, info.id, info.max_players);
}

void np_try_launch(LauncherModel* model) {
    const QuarnLauncherCNetplayCallbacks* t = np_table(model);
    if (t == nullptr || t->take_launch == nullptr) return;
    NetplayLaunch launch{};
    if (t->take_launch(t->user, &launch) == 0 || launch.start == 0) return;
    const QuarnLauncherCModCallbacks* mods = model->mods;
    if (mods != nullptr && mods->prepare_netplay_launch != nullptr &&
        mods->prepare_netplay_launch(mods->user_data, launcher_model_rom_path(model)) == 0) {
        launcher_mod_report_failure(model);
        const std::string why = model->status_text[0] != '\0'
                                    ? model->status_text
                                    : "this lobby's mods could not be applied on this machine.";
        set_status(model, ("Cannot start: " + why).c_str()); // cut to the status line's 159 bytes
        return;
    }
    static_assert(sizeof launch <= sizeof model->settings.netplay_launch);
    std::memcpy(model->settings.netplay_launch, &launch, sizeof launch);
    if (t->launch_taken != nullptr) t->launch_taken(t->user);
    model->exit_action = kExitPlay;
}

std::string np_url_without_secrets(const char* url) {
    std::string text = np_text(url);
    const size_t scheme = text.find("://");
    const size_t host_start = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t host_end = text.find_first_of("/?#", host_start);
    const size_t at = text.rfind('@', host_end == std::string::npos ? std::string::npos : host_end);
    if (at != std::string::npos && at >= host_start && (host_end == std::string::npos || at < host_end))
        text.erase(host_start, at + 1 - host_start);
    const size_t query = text.find('?');
    if (query == std::string::npos) return text;
    const size_t fragment = text.find('#', query);
    const std::string tail = fragment == std::string::npos ? "" : text.substr(fragment);
    std::string kept;
    std::stringstream params(text.substr(query + 1, fragment == std::string::npos ? std::string::npos
                                                                                   : fragment - query - 1));
    std::string param;
    while (std::getline(params, param, '&')) {
        if (param.empty() || secret_name(param.substr(0, param.find('=')))) continue;
        kept += (kept.empty() ? "" : "&") + param;
    }
    return text.substr(0, query) + (kept.empty() ? "" : "?" + kept) + tail;
}

std::string np_network_settings_text(const LauncherModel* model) {
    if (model == nullptr) return {};
    const char* ip = model->preferred_ip[0] != '\0' ? model->preferred_ip : model->lobby_status_text;
    return "lobby_url=" + np_url_without_secrets(model->lobby_server) + "\npreferred_ip=" + ip +
           "\npreferred_port=" + model->lobby_port_text + "\n";
}

void np_network_settings_apply(LauncherModel* model, const std::string& text) {
    if (model == nullptr) return;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Lines hold at most 319 characters; a longer one is damage, not a value to cut.
        if (line.size() > 319) continue;
        const size_t cr = line.find('\r');
        if (cr != std::string::npos) line.erase(cr);
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        if (value.find_first_of(std::string("\0", 1)) != std::string::npos) continue;
        if (key == "lobby_url") {
            take_value(model->lobby_server, sizeof model->lobby_server, value);
        } else if (key == "preferred_ip") {
            take_value(model->lobby_status_text, sizeof model->lobby_status_text, value);
            take_value(model->preferred_ip, sizeof model->preferred_ip, value);
        } else if (key == "preferred_port") {
            take_value(model->lobby_port_text, sizeof model->lobby_port_text, value);
        }
    }
}

bool np_save_network_settings_to(const LauncherModel* model, const std::string& path) {
    if (model == nullptr) return false;
    return replace_file(path, np_network_settings_text(model), nullptr);
}

void np_save_network_settings(LauncherModel* model) {
    std::error_code ignored;
    std::filesystem::create_directories("saves/netplay", ignored);
    np_save_network_settings_to(model, kNpNetworkSettingsPath);
}

void np_load_network_settings_from(LauncherModel* model, const std::string& path) {
    if (model == nullptr) return;
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::ostringstream text;
        text << in.rdbuf();
        np_network_settings_apply(model, text.str());
    }
    const QuarnLauncherCNetplayCallbacks* t = np_table(model);
    if (t != nullptr && t->set_lobby_url != nullptr && model->lobby_server[0] != '\0')
        t->set_lobby_url(t->user, model->lobby_server);
    np_refresh_host_ip(model);
}

} // namespace tovaquarn
