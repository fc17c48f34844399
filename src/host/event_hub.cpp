// Event fan-out with a per-window buffer.
#include "event_hub.hpp"

namespace quonda_ai_lib::host {

EventHub::EventHub(std::vector<std::string> const& labels, std::size_t buffer_limit)
    : buffer_limit_(buffer_limit)
{
    // Indexing creates the empty entry, and a repeated label simply finds it again. No label is
    // added or removed later, which open and close rely on.
    for (auto const& label : labels)
        windows_[label];
}

std::optional<std::uint64_t> EventHub::open(std::string_view label, Sink sink)
{
    std::lock_guard lock(mutex_);
    auto it = windows_.find(label);
    if (it == windows_.end())
        return std::nullopt;
    auto& window = it->second;
    // The buffer is replayed before the stream is registered, all under one lock, so no newer
    // message can overtake the kept ones.
    for (auto const& message : window.buffer)
        sink(message);
    window.buffer.clear();
    auto const id = next_stream_++;
    window.streams.emplace(id, std::move(sink));
    stream_labels_.emplace(id, it->first);
    return id;
}

void EventHub::close(std::uint64_t stream)
{
    std::lock_guard lock(mutex_);
    // An unknown or already closed id changes nothing, so closing twice does no harm.
    auto it = stream_labels_.find(stream);
    if (it == stream_labels_.end())
        return;
    // The label was taken from windows_ when the stream opened, so this lookup never creates an
    // entry.
    windows_[it->second].streams.erase(stream);
    stream_labels_.erase(it);
}

void EventHub::deliver(Window& window, std::string const& message)
{
    if (window.streams.empty()) {
        // A limit of 0 needs its own exit: the test below would hold for an empty buffer, and
        // pop_front on an empty deque is undefined. With a limit of 3, a fourth message d turns a,
        // b, c into b, c, d.
        if (buffer_limit_ == 0)
            return;
        if (window.buffer.size() >= buffer_limit_)
            window.buffer.pop_front();
        window.buffer.push_back(message);
        return;
    }
    for (auto const& [_, sink] : window.streams)
        sink(message);
}

void EventHub::send_event(std::string_view event, ordered_json const& payload, std::optional<std::string> const& target)
{
    std::lock_guard lock(mutex_);
    ordered_json message;
    message["event"] = event;
    // The number is used up even when the target is unknown, so one window can see gaps: after
    // event 1 for "mini" alone, "dancer" starts with 2.
    message["id"] = next_event_++;
    message["payload"] = payload;
    message["target"] = target ? ordered_json(*target) : ordered_json(nullptr);
    // Invalid UTF-8 is replaced instead of making dump throw. The text is built once and shared by
    // all labels.
    std::string const text = message.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    if (target) {
        if (auto it = windows_.find(*target); it != windows_.end())
            deliver(it->second, text);
        return;
    }
    for (auto& [_, window] : windows_)
        deliver(window, text);
}

void EventHub::send_channel(std::string_view label, std::uint64_t channel, ordered_json const& payload)
{
    std::lock_guard lock(mutex_);
    ordered_json message;
    message["channel"] = channel;
    message["payload"] = payload;
    if (auto it = windows_.find(label); it != windows_.end())
        deliver(it->second, message.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
}

std::size_t EventHub::buffered(std::string_view label) const
{
    std::lock_guard lock(mutex_);
    auto it = windows_.find(label);
    return it == windows_.end() ? 0 : it->second.buffer.size();
}

} // namespace quonda_ai_lib::host
