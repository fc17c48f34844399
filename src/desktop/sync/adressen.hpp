// Where the phone reaches this machine: the local address on the usual network, and the address on a USB
// tethering link (interfaces named "usb*" or "enx*") other than the one that carries the default route.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quonda_ai_lib::sync {

struct Schnittstellenadresse {
    std::string name;
    std::string adresse; // IPv4, dotted decimal
};

// The local IPv4 address the system would use to reach the network; "127.0.0.1" when there is none.
std::string sync_ip();

// The IPv4 address on the tethering link, or none.
std::optional<std::string> kabel_ip_finden();

// The interface of the first usable default route in the text of /proc/net/route; empty when there is none.
std::string standard_schnittstelle(std::string_view route_text);

// 10.x, 192.168.x and 172.16.x to 172.31.x, compared as text.
bool privat(std::string_view adresse);

// The tethering address among the interfaces' IPv4 addresses: candidates are "usb*" and "enx*" interfaces other
// than `standard` with a private address; the first with a phone's usual tethering prefix wins, else the
// first candidate.
std::optional<std::string> kabel_ip_waehlen(std::vector<Schnittstellenadresse> const& adressen, std::string_view standard);

} // namespace quonda_ai_lib::sync
