// The updater's settings: where to ask, whose signature to trust, where people download by hand, and the
// limits. Empty by default; a release build sets them through CMake, tests through their own values.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace quonda_ai_lib::update {

struct UpdateEinstellungen {
    std::string adresse;                 // the manifest's address; empty: no updates are offered
    std::string oeffentlicher_schluessel; // the release key, a minisign public key
    std::string download_seite;          // shown when an update fails; may be empty
    bool nur_https = true;               // the manifest and the archive only over https
    std::uint64_t manifest_grenze = 1u << 20;
    std::uint64_t archiv_grenze = 512u << 20;
    // The program file an update replaces; empty: this process's own executable.
    std::filesystem::path ziel = {};
};

// The settings the build was configured with.
UpdateEinstellungen update_einstellungen_ab_werk();

UpdateEinstellungen update_einstellungen();
void update_einstellungen_setzen(UpdateEinstellungen neu);

} // namespace quonda_ai_lib::update
