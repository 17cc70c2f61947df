// Fixed-buffer copies, case-insensitive comparison and the identity text lookup.
#include "launcher/launcher_text.h"

#include <cstring>

namespace tovaquarn {

void launcher_copy_text(char* out, size_t size, const char* text) {
    if (out == nullptr || size == 0) return;
    if (text == nullptr) text = "";
    const size_t length = strnlen(text, size - 1);
    std::memmove(out, text, length);
    out[length] = '\0';
}

bool launcher_text_equal_ci(const char* a, const char* b) {
    if (a == nullptr) a = "";
    if (b == nullptr) b = "";
    for (;; ++a, ++b) {
        char ca = *a;
        char cb = *b;
        if (ca >= 'a' && ca <= 'z') ca = static_cast<char>(ca - 'a' + 'A');
        if (cb >= 'a' && cb <= 'z') cb = static_cast<char>(cb - 'a' + 'A');
        if (ca != cb) return false;
        if (ca == '\0') return true;
    }
}

const char* launcher_i18n_text(const char* text) {
    return text != nullptr ? text : "";
}

const char* launcher_i18n_language() {
    return "en";
}

} // namespace tovaquarn
