// Fixed-buffer text helpers of the launcher model and the UI text-lookup seam.
#pragma once

#include <cstddef>

namespace tovaquarn {

// Copies `text` (null counts as empty) into `out` of `size` bytes, cut to size - 1 characters and always
// terminated; does nothing when `out` is null or `size` is 0.
void launcher_copy_text(char* out, size_t size, const char* text);

// Copies into a fixed-size array, cut to its size less one.
template <size_t N>
void launcher_copy_text(char (&out)[N], const char* text) {
    launcher_copy_text(out, N, text);
}

// True when both texts are equal ignoring the case of A to Z; null counts as empty.
bool launcher_text_equal_ci(const char* a, const char* b);

// The UI text lookup: returns `text` itself, or an empty text for null; never null.
const char* launcher_i18n_text(const char* text);

// The language of the UI texts: "en".
const char* launcher_i18n_language();

} // namespace tovaquarn
