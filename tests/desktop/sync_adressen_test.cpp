// Choosing the tethering address and finding the default route's interface.
#include "desktop/sync/adressen.hpp"

#include <gtest/gtest.h>

using namespace quonda_ai_lib::sync;

TEST(SyncAdressen, TheTetheringAddressFollowsTheSelectionRules)
{
    struct Case {
        char const* what;
        std::vector<Schnittstellenadresse> adressen;
        char const* standard;
        std::optional<std::string> erwartet;
    };
    Case const cases[] = {
        { "wlan carries the default route, the phone's usb0 has its tethering address",
            { { "wlan0", "192.168.1.20" }, { "usb0", "192.168.42.129" } }, "wlan0", "192.168.42.129" },
        { "an enx interface counts like usb", { { "enx0a1b2c3d4e5f", "192.168.49.2" } }, "wlan0", "192.168.49.2" },
        { "a preferred prefix beats the order", { { "usb0", "10.0.0.5" }, { "usb1", "172.20.10.2" } }, "", "172.20.10.2" },
        { "without a preferred prefix the first candidate wins", { { "usb0", "10.0.0.5" }, { "enx1", "10.0.0.9" } }, "",
            "10.0.0.5" },
        { "a link-local address gives no candidate", { { "usb0", "169.254.3.4" } }, "", std::nullopt },
        { "172.15 and 172.32 are not private", { { "usb0", "172.15.0.2" }, { "usb1", "172.32.0.2" } }, "", std::nullopt },
        { "172.16 is private", { { "usb0", "172.32.0.2" }, { "usb1", "172.16.0.2" } }, "", "172.16.0.2" },
        { "172.31 is private", { { "usb0", "172.31.0.2" } }, "", "172.31.0.2" },
        { "other interfaces never count", { { "lo", "10.0.0.1" }, { "wlan0", "192.168.42.3" }, { "eth0", "10.1.1.1" },
            { "enp3s0", "192.168.1.4" }, { "docker0", "172.17.0.1" } }, "", std::nullopt },
        { "the interface of the default route is excluded even when it is usb", { { "usb0", "192.168.42.129" } }, "usb0",
            std::nullopt },
        { "without a default route every usb interface with a private address counts",
            { { "usb0", "10.2.0.1" } }, "", "10.2.0.1" },
        { "no interfaces, no address", {}, "", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(kabel_ip_waehlen(c.adressen, c.standard), c.erwartet);
    }
}

TEST(SyncAdressen, TheDefaultInterfaceIsTheFirstRouteToEverywhereThatIsUp)
{
    auto const kopf = std::string("Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n");
    struct Case {
        char const* what;
        std::string tabelle;
        char const* erwartet;
    };
    Case const cases[] = {
        { "the default route names its interface",
            kopf + "wlan0\t0000A8C0\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0\n"
                   "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n",
            "wlan0" },
        { "the first of two default routes wins",
            kopf + "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                   "usb0\t00000000\t812AA8C0\t0003\t0\t0\t700\t00000000\t0\t0\t0\n",
            "eth0" },
        { "a route that is not up does not count",
            kopf + "eth0\t00000000\t0101A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n", "" },
        { "no default route", kopf + "wlan0\t0000A8C0\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0\n", "" },
        { "the header line alone", kopf, "" },
        { "an empty file", "", "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(standard_schnittstelle(c.tabelle), c.erwartet);
    }
}

TEST(SyncAdressen, TheLocalAddressIsAlwaysADottedIpv4Address)
{
    auto ip = sync_ip();
    EXPECT_EQ(std::count(ip.begin(), ip.end(), '.'), 3) << ip;
}
