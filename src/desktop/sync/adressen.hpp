// Where the phone reaches this machine: the local address on the usual network, and the address on a USB
// tethering link: an interface whose device sits on the USB bus, whatever its name and whatever route it
// carries.
#pragma once

#include <filesystem>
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

// Whether the interface `name` is a cable to a device on the USB bus, read from the kernel's interface
// folder (normally /sys/class/net): its device, or one of the device's parents, belongs to the subsystem
// "usb", or the device is driven by one of the USB network drivers. Wireless interfaces never count.
bool usb_kabel(std::filesystem::path const& netz_geraete, std::string_view name);

// 10.x, 192.168.x and 172.16.x to 172.31.x, compared as text.
bool privat(std::string_view adresse);

// The tethering address among the interfaces' IPv4 addresses: candidates are the USB cables with a private
// address; the first with a phone's usual tethering prefix wins, else the first candidate.
std::optional<std::string> kabel_ip_waehlen(std::vector<Schnittstellenadresse> const& adressen,
    std::filesystem::path const& netz_geraete);

} // namespace quonda_ai_lib::sync
