#pragma once

#include <atomic>
#include <string>

// Whether the configuration changed since it was last written, and the site list's fingerprint then.
struct ConfigurationState {
    // Set by the editor, the engine's workers and the tool windows; cleared only by the configuration save.
    std::atomic<bool> configDirty{false};
    std::string savedSiteListFingerprint;
};
