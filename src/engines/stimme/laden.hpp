// Loading voices into the models folder: published Piper voices through Piper's own downloader, the persona
// voice "quonda-stimme" straight from its download host through the download core, both its files checked
// against their SHA-256; `voice_download`; and how a synthesis treats the persona voice.
//
// A build whose settings name no download address or no digests has no persona voice: it is never fetched,
// `voice_status` never reports it ready, and a synthesis asked for it speaks with the default voice at once.
//
// Persona voice, as a synthesis sees it:
//   state      condition                                   speaks with     transition
//   missing    no quonda-stimme.onnx                       persona after   fetch ok -> current,
//                                                          a blocking fetch fetch fails -> given up
//   given up   model missing, QUONDA_STIMME_FEHLT set     default voice   a successful voice_download -> current
//   current    model present, marker == expected digest    persona         none
//   stale      model present, marker missing or different  persona (old)   first synthesis starts one refresh
// Invariants:
//   1. A model that is present is never deleted: a failed or refused download leaves the old files in place.
//   2. Downloads land in "<name>.neu" only once their digest matched, and are renamed into place only after
//      both arrived.
//   3. The two run flags are never reset while the application runs; at most one refresh starts per run.
//   4. Loads of the same voice run one after another; a second one waits and then finds the voice present.
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"
#include "shell/bridge/command.hpp"

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

namespace quonda_ai_lib::stimme {

// Set when the blocking fetch of a missing persona model failed.
inline std::atomic<bool> QUONDA_STIMME_FEHLT { false };
// Set when the refresh of a stale persona model has been started.
inline std::atomic<bool> QUONDA_STIMME_NEU_VERSUCHT { false };

// Makes the voice present in the models folder. Blocks on child processes.
Result<void> stimme_laden(std::filesystem::path const& voice, std::string const& id);

// Whether the marker, trimmed, equals the expected digest.
bool quonda_stimme_aktuell(std::filesystem::path const& models);

// The host of an address: "quonda.ai" for "https://quonda.ai/downloads/stimme/".
std::string host_von(std::string_view adresse);

// Answers at once; the outcome reaches the interface only through "voice-progress".
Result<void> voice_download(std::optional<std::string> stimme, App& app, CallingWindow fenster);

// Before speaking the persona voice: the voice to speak with, the persona voice or the default voice.
std::string persona_pruefen(App& app, std::filesystem::path const& voice);

} // namespace quonda_ai_lib::stimme
