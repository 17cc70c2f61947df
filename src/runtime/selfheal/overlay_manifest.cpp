// Manifest text: a header line and "key=value" lines, compared field by field on load.
#include "runtime/selfheal/overlay_manifest.h"

#include <map>
#include <sstream>

#include "hw/digest.h"
#include "runtime/selfheal/overlay_callbacks.h"

#ifndef TOVAQUARN_GENERATOR_DIGEST
#define TOVAQUARN_GENERATOR_DIGEST "unversioned"
#endif

namespace tovaquarn {
namespace {

constexpr const char* kManifestHeader = "tovaquarn overlay manifest 1";

} // namespace

const char* overlay_generator_version() {
    return TOVAQUARN_GENERATOR_DIGEST;
}

std::string overlay_manifest_text(const std::string& base_name, const std::vector<uint8_t>& library) {
    std::string text = kManifestHeader;
    text += "\nname=" + base_name;
    text += "\nabi=" + std::to_string(kOverlayRuntimeAbi);
    text += "\ngenerator=" + std::string(overlay_generator_version());
    text += "\nlibrary_sha256=" + tova::sha256(library.data(), library.size()).hex();
    text += "\n";
    return text;
}

bool overlay_manifest_accepts(const std::string& manifest, const std::string& base_name,
                              const std::vector<uint8_t>& library, std::string* why) {
    auto reject = [why](const std::string& reason) {
        if (why != nullptr) *why = reason;
        return false;
    };
    std::istringstream lines(manifest);
    std::string line;
    if (!std::getline(lines, line) || line != kManifestHeader) return reject("not an overlay manifest");
    std::map<std::string, std::string> fields;
    while (std::getline(lines, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos ||
            !fields.emplace(line.substr(0, equals), line.substr(equals + 1)).second)
            return reject("malformed manifest line \"" + line + "\"");
    }
    if (fields["name"] != base_name) return reject("manifest of another library (" + fields["name"] + ")");
    if (fields["abi"] != std::to_string(kOverlayRuntimeAbi))
        return reject("overlay ABI " + fields["abi"] + ", runtime " + std::to_string(kOverlayRuntimeAbi));
    if (fields["generator"] != overlay_generator_version())
        return reject("built by code generator " + fields["generator"] + ", this one is " +
                      overlay_generator_version());
    if (fields["library_sha256"] != tova::sha256(library.data(), library.size()).hex())
        return reject("library bytes do not match the manifest's digest");
    return true;
}

} // namespace tovaquarn
