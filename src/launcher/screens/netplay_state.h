// The netplay pages' state helpers between the model and the host table: names, advertised addresses,
// errors, the lobby snapshot, joining, match start, the blocked-list push and the network settings file.
#pragma once

#include "launcher/launcher_model.h"
#include "launcher/netplay_host.h"

#include <string>

namespace tovaquarn {

// The network settings file, relative to the working directory (the name has a space and no extension).
constexpr const char* kNpNetworkSettingsPath = "saves/netplay/network settings";

// The lobby as the room draws it, rebuilt every frame from the host's member records.
struct LobbySnapshot {
    NetplayMember seats[8];
    bool seat_taken[8];
    NetplayMember spectators[4];
    bool spectator_taken[4];
    int32_t seat_count;       // 2..8
    int32_t spectator_count;  // 0..4
    int32_t first_spectator;  // absolute slot of spectator seat 0
    int32_t taken_count;      // seats taken among the first seat_count
    int32_t missing_mods_count;
    char missing_mods_names[160]; // names joined by ", "
    bool is_host;
    bool two_console;
};

// One seat table as the room draws it.
struct LobbySeatView {
    NetplayMember* members;
    bool* taken;
    int32_t count;
    int32_t first_slot; // absolute slot of row 0
    bool spectator;
    const char* prefix; // "P" for player seats, "S" for spectator seats
};

// One chat channel of the host table.
struct ChatPanelIo {
    void* user;
    int (*send)(void* user, const char* line);
    int (*count)(void* user);
    int (*get)(void* user, int index, NetplayChatMessage* out);
};

// The host table when netplay is enabled, else null.
const QuarnLauncherCNetplayCallbacks* np_table(const LauncherModel* model);
// A host text with null read as "".
const char* np_text(const char* text);
// True when `text` is 1..65535 written only in decimal digits.
bool np_port_text_valid(const char* text);
// Whether the loaded media may be used for netplay: false without netplay, true on cartridge consoles, and on
// disc consoles only for a loaded, accepted disc the host marks as usable online.
bool np_disc_ok(const LauncherModel* model);
// The model's note on the loaded disc (empty: no note).
const char* np_disc_note(const LauncherModel* model);

// The signed-in account name when the host reports one, else the guest name; never null.
const char* np_effective_name(const LauncherModel* model);
// Opens the Player Name prompt with the effective name (works without netplay too).
void np_open_name_modal(LauncherModel* model);
// Rebuilds the local address list (at most 8, no duplicates or empties) and picks the advertised address.
void np_refresh_host_ip(LauncherModel* model);
// Announces the name, connects when not connected, asks for the lobby list and marks the browser started.
void np_connect_and_list(LauncherModel* model);
// Turns the host's last error key into its message (status line, name or lobby-name error) and clears it.
void np_ingest_last_error(LauncherModel* model, const QuarnLauncherCNetplayCallbacks* table);
// Enters automatch queue `queue_id` ("" = the default queue); a refusal goes to the status line.
void np_automatch_queue(LauncherModel* model, const char* queue_id);
// Sends the blocked ids once per connection and again whenever the list changes.
void np_push_blocks(LauncherModel* model);
// Forgets what was pushed, so the next connected call pushes again (start of a run or a test).
void np_push_blocks_reset();
// Fills `out` from the host's member records (seats, spectators, counts, missing mods, lobby kind).
void np_lobby_snapshot(LauncherModel* model, const QuarnLauncherCNetplayCallbacks* table, LobbySnapshot* out);
// Joins the lobby at `lobby_selected` (a locked one opens the password prompt); failures go to the status line.
void np_join_selected(LauncherModel* model);
// Takes a starting match from the host and asks the launcher to play.
void np_try_launch(LauncherModel* model);
// The serverless lobby reached through `id` ("lan:" + address): sets or clears `lobby_has_invite` and
// `lobby_invite`, and the lobby's seats from `max_players` (else the local players clamped to 2..8).
void np_note_joined(LauncherModel* model, const char* id, int max_players);

// The network settings file's text for the model (lobby URL without credentials, address, port).
std::string np_network_settings_text(const LauncherModel* model);
// Applies a network settings text to the model; over-long or malformed lines are skipped.
void np_network_settings_apply(LauncherModel* model, const std::string& text);
// Writes the settings file at `path` through a temporary file and a rename; false when it cannot.
bool np_save_network_settings_to(const LauncherModel* model, const std::string& path);
// Writes "saves/netplay/network settings" (folders created as needed; failures leave the old file).
void np_save_network_settings(LauncherModel* model);
// Reads the settings file at `path` when present, hands a lobby URL to the host, then refreshes the address.
void np_load_network_settings_from(LauncherModel* model, const std::string& path);
// The lobby URL without a user-info part ("user:password@") or secret-looking query parameters.
std::string np_url_without_secrets(const char* url);

} // namespace tovaquarn
