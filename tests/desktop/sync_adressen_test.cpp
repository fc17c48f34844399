// Choosing the tethering address: which interfaces are USB cables (read from a small fake of the kernel's
// interface folder) and which of their addresses wins.
#include "desktop/sync/adressen.hpp"

#include "support/test_app.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace quonda_ai_lib::testing {
namespace {

namespace fs = std::filesystem;
using sync::Schnittstellenadresse;

// A sysfs-like tree: devices/ with their bus and driver links, class/net/<name>/device pointing into it.
class NetzGeraete {
public:
    NetzGeraete()
        : wurzel_(make_home("quonda-sysfs"))
    {
        for (auto const* bus : { "usb", "pci", "platform" })
            fs::create_directories(wurzel_ / "bus" / bus);
        fs::create_directories(netz());
    }
    ~NetzGeraete() { fs::remove_all(wurzel_); }

    fs::path netz() const { return wurzel_ / "class/net"; }

    // An interface on the device at `geraet` (a path under devices/), its device on `bus`, driven by `treiber`.
    void schnittstelle(std::string const& name, std::string const& geraet, std::string const& bus,
        std::string const& treiber, bool drahtlos = false)
    {
        auto const ordner = wurzel_ / "devices" / geraet;
        fs::create_directories(ordner);
        if (!bus.empty())
            fs::create_directory_symlink(fs::relative(wurzel_ / "bus" / bus, ordner), ordner / "subsystem");
        if (!treiber.empty()) {
            fs::create_directories(wurzel_ / "bus" / (bus.empty() ? "usb" : bus) / "drivers" / treiber);
            fs::create_directory_symlink(fs::relative(wurzel_ / "bus" / (bus.empty() ? "usb" : bus) / "drivers" / treiber, ordner),
                ordner / "driver");
        }
        fs::create_directories(netz() / name);
        fs::create_directory_symlink(fs::relative(ordner, netz() / name), netz() / name / "device");
        if (drahtlos)
            fs::create_directories(netz() / name / "wireless");
    }

    // A virtual interface: no device at all.
    void virtuell(std::string const& name) { fs::create_directories(netz() / name); }

    // A USB device: the bus link sits on the device, the interface's own device is a child without one.
    void usb_geraet(std::string const& geraet)
    {
        fs::create_directories(wurzel_ / "devices" / geraet);
        fs::create_directory_symlink(fs::relative(wurzel_ / "bus/usb", wurzel_ / "devices" / geraet),
            wurzel_ / "devices" / geraet / "subsystem");
    }

private:
    fs::path wurzel_;
};

TEST(SyncAdressen, AnInterfaceIsACableWhenItsDeviceSitsOnTheUsbBus)
{
    NetzGeraete sys;
    // A phone's tethering link as a stock system names it (predictable names from the USB port).
    sys.usb_geraet("pci0000:00/0000:00:14.0/usb1/1-1");
    sys.schnittstelle("enp0s20f0u1", "pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0", "usb", "cdc_ncm");
    // An iPhone's link through ipheth, its interface device without a bus link of its own.
    sys.schnittstelle("eth1", "pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0", "", "ipheth");
    // The same USB phone whose driver is unknown here: the bus link of a parent decides.
    sys.usb_geraet("pci0000:00/0000:00:14.0/usb1/1-3");
    sys.schnittstelle("usb0", "pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0/net-child", "", "");
    sys.schnittstelle("enp3s0", "pci0000:00/0000:00:1f.6", "pci", "e1000e");
    sys.schnittstelle("wlp2s0", "pci0000:00/0000:00:1c.0/0000:02:00.0", "pci", "iwlwifi", true);
    sys.schnittstelle("wlx001122334455", "pci0000:00/0000:00:14.0/usb1/1-4/1-4:1.0", "usb", "rtl8xxxu", true);
    sys.virtuell("lo");
    sys.virtuell("docker0");

    struct Case {
        char const* what;
        char const* name;
        bool kabel;
    };
    Case const cases[] = {
        { "a tethered phone named after its USB port", "enp0s20f0u1", true },
        { "a USB network driver alone is enough", "eth1", true },
        { "a parent on the USB bus is enough", "usb0", true },
        { "a wired LAN card on PCI", "enp3s0", false },
        { "Wi-Fi on PCI", "wlp2s0", false },
        { "a Wi-Fi stick on USB", "wlx001122334455", false },
        { "the loopback interface", "lo", false },
        { "a virtual bridge", "docker0", false },
        { "an interface the kernel does not know", "usb9", false },
        { "a name that leaves the folder", "../../devices", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sync::usb_kabel(sys.netz(), c.name), c.kabel);
    }
}

TEST(SyncAdressen, TheTetheringAddressFollowsTheSelectionRules)
{
    NetzGeraete sys;
    for (auto const* name : { "usb0", "usb1", "enp0s20f0u1" })
        sys.schnittstelle(name, std::string("usb1/") + name, "usb", "rndis_host");
    sys.schnittstelle("enp3s0", "pci0000:00/0000:00:1f.6", "pci", "e1000e");
    sys.schnittstelle("wlp2s0", "pci0000:00/0000:00:1c.0", "pci", "iwlwifi", true);
    sys.virtuell("lo");

    struct Case {
        char const* what;
        std::vector<Schnittstellenadresse> adressen;
        std::optional<std::string> erwartet;
    };
    Case const cases[] = {
        { "the phone's link carries the default route and is still the cable",
            { { "wlp2s0", "192.168.1.20" }, { "enp0s20f0u1", "192.168.42.129" } }, "192.168.42.129" },
        { "the phone's link is the only network", { { "enp0s20f0u1", "10.154.72.5" } }, "10.154.72.5" },
        { "a preferred prefix beats the order", { { "usb0", "10.0.0.5" }, { "usb1", "172.20.10.2" } }, "172.20.10.2" },
        { "without a preferred prefix the first candidate wins", { { "usb0", "10.0.0.5" }, { "usb1", "10.0.0.9" } },
            "10.0.0.5" },
        { "a link-local address gives no candidate", { { "usb0", "169.254.3.4" } }, std::nullopt },
        { "172.15 and 172.32 are not private", { { "usb0", "172.15.0.2" }, { "usb1", "172.32.0.2" } }, std::nullopt },
        { "172.16 is private", { { "usb0", "172.32.0.2" }, { "usb1", "172.16.0.2" } }, "172.16.0.2" },
        { "172.31 is private", { { "usb0", "172.31.0.2" } }, "172.31.0.2" },
        { "Wi-Fi, wired LAN and loopback never count",
            { { "lo", "10.0.0.1" }, { "wlp2s0", "192.168.42.3" }, { "enp3s0", "192.168.44.4" } }, std::nullopt },
        { "no interfaces, no address", {}, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sync::kabel_ip_waehlen(c.adressen, sys.netz()), c.erwartet);
    }
}

TEST(SyncAdressen, TheLocalAddressIsAlwaysADottedIpv4Address)
{
    auto ip = sync::sync_ip();
    EXPECT_EQ(std::count(ip.begin(), ip.end(), '.'), 3) << ip;
}

} // namespace
} // namespace quonda_ai_lib::testing
