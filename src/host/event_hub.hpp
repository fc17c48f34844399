// The browser host's way from native events to the pages' event streams.
//
// Each window label has its open streams and, while it has none, a buffer of at most `buffer_limit` messages
// (the oldest dropped first) that the next stream to open receives first.
//
// Invariants:
//   1. A label's messages reach each of its streams in the order they were sent: sinks are called with the
//      hub's lock held, so a sink must only queue the message and must not call back into the hub.
//   2. An event without a target goes to every label; one with a target to that label alone. A label the hub
//      does not know (a window with no page) drops it quietly.
//   3. The hub numbers events from 1, one number per event whichever labels it reaches.
//
//   step                              function        effect
//   native event                      send_event      to the label's streams, or into its buffer
//   a page opens /events              open            buffer handed to the new stream, then emptied
//   the stream ends                   close           the label buffers again once it has no stream left
#pragma once

#include "core/json.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quonda_ai_lib::host {

class EventHub {
public:
    // Receives one message, the JSON text of an event or channel message.
    using Sink = std::function<void(std::string const& message)>;

    explicit EventHub(std::vector<std::string> const& labels, std::size_t buffer_limit = 1000);

    // Opens a stream for `label`; none for a label the hub does not know.
    std::optional<std::uint64_t> open(std::string_view label, Sink sink);
    void close(std::uint64_t stream);

    // `{event, id, payload, target}` to the target's label, or to every label when there is no target.
    void send_event(std::string_view event, ordered_json const& payload, std::optional<std::string> const& target);

    // `{channel, payload}` to the label's page alone.
    void send_channel(std::string_view label, std::uint64_t channel, ordered_json const& payload);

    // Messages kept for a label while it has no stream (for tests).
    std::size_t buffered(std::string_view label) const;

private:
    struct Window {
        std::deque<std::string> buffer;
        std::map<std::uint64_t, Sink> streams;
    };

    // With the lock held.
    void deliver(Window& window, std::string const& message);

    std::size_t buffer_limit_;
    mutable std::mutex mutex_;
    std::map<std::string, Window, std::less<>> windows_;
    std::map<std::uint64_t, std::string> stream_labels_;
    std::uint64_t next_stream_ = 1;
    std::uint64_t next_event_ = 1;
};

} // namespace quonda_ai_lib::host
