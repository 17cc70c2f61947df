// Native open-file dialog and message boxes, shown through an external dialog program (zenity or kdialog).
#pragma once

#include <string>
#include <vector>

namespace tovaquarn::platform {

// One entry of a dialog's file-type list: a description and patterns separated by ';' ("*.bin;*.BIN").
struct FileFilter {
    std::string description;
    std::string patterns;
};

// What an open-file dialog returned: a chosen path, or nothing when it was cancelled or could not be shown.
struct DialogChoice {
    bool chosen = false;
    std::string path;
};

enum class MessageIcon { Warning, Error };

// The three native file dialogs.
enum class DialogKind { OpenFile, SaveFile, Folder };

// How a native dialog ended: a path was chosen, the user cancelled, or no dialog could be shown (no display,
// or neither zenity nor kdialog can be started) so the caller should offer its own picker.
enum class DialogStatus { Chosen, Cancelled, Unavailable };

struct DialogOutcome {
    DialogStatus status = DialogStatus::Unavailable;
    std::string path; // the chosen path when status is Chosen
};

// True when a graphical session is reachable: DISPLAY or WAYLAND_DISPLAY is set and non-empty.
bool display_available();

// Asks the user for one existing file. Without a display, or when neither zenity nor kdialog can be
// started, it reports "cancelled" at once. Blocks until the user answers otherwise. The dialog program is
// started with an argument vector (no shell), its standard input and error on /dev/null.
DialogChoice open_file_dialog(const std::string& title, const std::vector<FileFilter>& filters);

// Shows an open-file, save-file (asking before overwriting) or folder dialog; same rules as open_file_dialog,
// but tells "cancelled" and "could not be shown" apart.
DialogOutcome show_file_dialog(DialogKind kind, const std::string& title, const std::vector<FileFilter>& filters);

// True when a display is reachable and zenity or kdialog is an executable file on PATH.
bool native_dialog_available();

// Shows a modal message with a caption and an icon; without a display the message goes to standard error
// as "caption: text" so that it is never lost.
void message_box(const std::string& caption, const std::string& text, MessageIcon icon);

// Runs program (looked up on PATH) with argv (argv[0] included), standard output captured into out when
// out is not null. Returns the exit status (0..255), or -1 when the program could not be started or died
// from a signal.
int run_captured(const std::vector<std::string>& argv, std::string* out);

} // namespace tovaquarn::platform
