// The outside netplay host's callback table and the fixed-size records it fills for the launcher's online pages.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tovaquarn {

struct QuarnLauncherCSettings;

// One row of the lobby list (236 bytes). Texts end with a zero within their width.
struct NetplayLobbyInfo {
    char id[40];                 // lobby id; serverless lobbies use "lan:" + address + ":" + port
    char name[160];              // lobby name; empty shows as "Unnamed lobby"
    int32_t players;             // members seated
    int32_t max_players;         // seats; 1 or less: not given
    int32_t locked;              // non-zero: a password is required
    int32_t latency_ms;          // estimate in milliseconds; negative: none
    int32_t type;                // 1 two-console link lobby, else standard
    char country[4];             // host's two-letter country code
    int32_t spectators_allowed;  // non-zero: the lobby has spectator seats
    int32_t spectator_seats;     // their number
    int32_t spectators;          // spectators present
};

// One member of the current lobby (156 bytes).
struct NetplayMember {
    int32_t slot;          // absolute slot: seats 0..7, spectator seats from first_spectator_slot
    char name[64];         // display name; empty: the slot is free
    char id[40];           // account id; empty for signed-out players
    int32_t mods_ready;    // the member has the lobby's mods
    int32_t is_host;       // the member hosts the lobby
    int32_t latency_ms;    // milliseconds; negative: none
    int32_t is_self;       // this record is the local player
    int32_t bios_known;    // the three firmware fields below are valid
    int32_t has_bios_dump; // the member owns a proprietary firmware dump
    int32_t open_bios;     // the member runs the open firmware
    int32_t spectator;     // the member sits in the spectator table
    int32_t memcard_capable;
    int32_t memcard_enabled;
    int32_t memcard_offered;
    char country[4];
};

// One local address (128 bytes).
struct NetplayAddress {
    char address[64]; // IP address text
    char label[64];   // description such as "Local network"; may be empty
};

// The match record the host hands over when a match starts (236 bytes); only `start` is the launcher's.
struct NetplayLaunch {
    int32_t start;        // non-zero: the match starts now
    uint8_t host_data[232];
};

// One chat line (412 bytes).
struct NetplayChatMessage {
    char sender[64];
    char message_id[40]; // server id of the line, used for reports
    char sender_id[40];
    char text[256];
    int32_t own;         // the local player wrote it
    int32_t system;      // server notice without a sender
    uint32_t serial;     // grows with every new line
};

// One player online for this game (184 bytes).
struct NetplayOnlinePlayer {
    char name[64];
    char id[40];
    char country[4];
    char lobby[64]; // name of the lobby the player is in
    int32_t in_lobby;
    int32_t hosting;
    int32_t is_self;
};

// One automatch queue (292 bytes).
struct NetplayQueue {
    char id[48]; // passed to join_queue
    char name[64];
    char description[128];
    char release[52];
};

// A pending automatch offer (204 bytes).
struct NetplayMatchOffer {
    char opponent[64];
    char handle[64];
    char country[4];
    char queue[64];
    int32_t latency_ms;   // negative: no estimate
    int32_t seconds_left; // until the offer lapses
};

static_assert(sizeof(NetplayLobbyInfo) == 236);
static_assert(sizeof(NetplayMember) == 156);
static_assert(sizeof(NetplayAddress) == 128);
static_assert(sizeof(NetplayLaunch) == 236);
static_assert(sizeof(NetplayChatMessage) == 412);
static_assert(sizeof(NetplayOnlinePlayer) == 184);
static_assert(sizeof(NetplayQueue) == 292);
static_assert(sizeof(NetplayMatchOffer) == 204);

// The host's table: entry 0 is `user`, passed first to every call; entries 1..111 are the slots below in
// order (every one may be null; the launcher tests each before calling). Texts returned are the host's and
// stay valid until the next call into the table. Slots the launcher never calls are kept as placeholders.
struct QuarnLauncherCNetplayCallbacks {
    void* user;
    const char* (*get_lobby_url)(void* user);                                              // 1
    void (*set_lobby_url)(void* user, const char* url);                                    // 2
    void (*connect)(void* user);                                                           // 3
    int (*is_connected)(void* user);                                                       // 4
    void (*poll)(void* user);                                                              // 5
    void (*set_player_name)(void* user, const char* name);                                 // 6
    const char* (*default_player_name)(void* user);                                        // 7
    void (*request_lobby_list)(void* user);                                                // 8
    int (*lobby_count)(void* user);                                                        // 9
    int (*get_lobby)(void* user, int index, NetplayLobbyInfo* out);                        // 10
    int (*local_address)(void* user, char* out, int capacity);                             // 11
    int (*public_address)(void* user, char* out, int capacity);                            // 12
    int (*create_lobby)(void* user, const char* name, char* endpoint, const char* password,
                        QuarnLauncherCSettings* settings, int lan_only, int max_players);  // 13
    int (*join_lobby)(void* user, const NetplayLobbyInfo* lobby, const char* password, const char* bind); // 14
    void (*leave_lobby)(void* user);                                                       // 15
    int (*in_lobby)(void* user);                                                           // 16
    int (*is_host)(void* user);                                                            // 17
    int (*member_count)(void* user);                                                       // 18
    int (*get_member)(void* user, int index, NetplayMember* out);                          // 19
    int (*move_member)(void* user, int from_slot, int to_slot);                            // 20
    void* unused_21;
    void* unused_22;
    void (*set_match_flag)(void* user, int flag);                                          // 23
    int (*start_match)(void* user, QuarnLauncherCSettings* settings);                      // 24
    int (*launch_ready)(void* user);                                                       // 25
    void (*launch_taken)(void* user);                                                      // 26
    int (*take_launch)(void* user, NetplayLaunch* out);                                    // 27
    int (*enum_address)(void* user, int index, NetplayAddress* out);                       // 28
    void (*kick_member)(void* user, int slot);                                             // 29
    const char* (*last_error_key)(void* user);                                             // 30
    void (*clear_error)(void* user);                                                       // 31
    int (*get_input_delay)(void* user);                                                    // 32
    void (*set_input_delay)(void* user, int frames);                                       // 33
    int (*match_query_a)(void* user);                                                      // 34 (answer unused)
    void* unused_35;
    int (*get_lobby_max_players)(void* user);                                              // 36
    int (*match_query_b)(void* user);                                                      // 37 (answer unused)
    void* unused_38;
    int (*get_rollback)(void* user);                                                       // 39
    void (*set_rollback)(void* user, int on);                                              // 40
    int (*get_input_prediction)(void* user);                                               // 41
    void (*set_input_prediction)(void* user, int frames);                                  // 42
    int (*multitap_analog)(void* user);                                                    // 43
    void (*set_multitap_analog)(void* user, int on);                                       // 44
    int (*connecting)(void* user);                                                         // 45
    void* unused_46_52[7];
    int (*link_supported)(void* user);                                                     // 53
    int (*lobby_type)(void* user);                                                         // 54
    void (*set_lobby_type)(void* user, int type);                                          // 55
    void* unused_56_58[3];
    int (*match_flag_source)(void* user, int argument);                                    // 59
    void* unused_60_63[4];
    int (*take_seat)(void* user, int slot);                                                // 64
    int (*request_swap)(void* user, int slot);                                             // 65
    int (*swap_request)(void* user, char* name_out, int capacity, int* slot_out);          // 66
    void (*answer_swap)(void* user, int accept);                                           // 67
    int (*swap_result)(void* user);                                                        // 68
    void (*clear_swap_result)(void* user);                                                 // 69
    int (*allow_spectators)(void* user);                                                   // 70
    void (*set_allow_spectators)(void* user, int on);                                      // 71
    int (*spectators_enabled)(void* user);                                                 // 72
    int (*spectator_seats)(void* user);                                                    // 73
    void* unused_74_75[2];
    int (*first_spectator_slot)(void* user, int zero);                                     // 76
    void (*set_memcard_offer)(void* user, int card_state, int offer);                      // 77
    int (*guest_memcards_allowed)(void* user);                                             // 78
    void (*set_guest_memcards)(void* user, int allow);                                     // 79
    int (*lobby_chat_send)(void* user, const char* line);                                  // 80
    int (*lobby_chat_count)(void* user);                                                   // 81
    int (*lobby_chat_get)(void* user, int index, NetplayChatMessage* out);                 // 82
    int (*host_may_spectate)(void* user);                                                  // 83
    int (*online_count)(void* user);                                                       // 84
    int (*get_online_player)(void* user, int index, NetplayOnlinePlayer* out);             // 85
    int (*server_chat_send)(void* user, const char* line);                                 // 86
    int (*server_chat_count)(void* user);                                                  // 87
    int (*server_chat_get)(void* user, int index, NetplayChatMessage* out);                // 88
    int (*text_rejected)(void* user, const char* text);                                    // 89
    int (*sign_in_available)(void* user);                                                  // 90
    int (*start_sign_in)(void* user);                                                      // 91
    int (*auth_state)(void* user);                                                         // 92: 0 out, 1 pending, 2 in, 3 failed
    const char* (*account_name)(void* user);                                               // 93
    const char* (*account_handle)(void* user);                                             // 94
    const char* (*sign_in_error)(void* user);                                              // 95
    void (*sign_out)(void* user);                                                          // 96
    int (*account_name_rejected)(void* user, const char* name);                            // 97
    int (*report_messages)(void* user, const char* const* message_ids, int count, const char* reason_key,
                           const char* note);                                              // 98
    void (*set_blocked_ids)(void* user, const char* ids);                                  // 99
    void (*set_browse_scope)(void* user, int scope);                                       // 100
    int (*automatch_available)(void* user);                                                // 101
    int (*queue_count)(void* user);                                                        // 102
    int (*get_queue)(void* user, int index, NetplayQueue* out);                            // 103
    int (*join_queue)(void* user, const char* queue_id);                                   // 104
    void (*leave_queue)(void* user);                                                       // 105
    int (*automatch_state)(void* user);                                                    // 106
    int (*queue_seconds)(void* user);                                                      // 107
    int (*queue_waiting)(void* user);                                                      // 108
    int (*get_match_offer)(void* user, NetplayMatchOffer* out);                            // 109
    void (*answer_match_offer)(void* user, int accept);                                    // 110
    const char* (*matchmaking_message)(void* user);                                        // 111
};

static_assert(sizeof(QuarnLauncherCNetplayCallbacks) == 112 * sizeof(void*));
static_assert(offsetof(QuarnLauncherCNetplayCallbacks, matchmaking_message) == 111 * sizeof(void*));
static_assert(offsetof(QuarnLauncherCNetplayCallbacks, take_seat) == 64 * sizeof(void*));
static_assert(offsetof(QuarnLauncherCNetplayCallbacks, link_supported) == 53 * sizeof(void*));

} // namespace tovaquarn
