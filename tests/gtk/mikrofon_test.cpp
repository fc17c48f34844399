// The microphone in the web views: an own page records audio through WebKit's capture and Web Audio; video
// and pages that are not our own are refused. WebKit's mock capture devices stand in for a microphone.
#include "desktop.hpp"
#include "support/fake_http_server.hpp"

#include <gtest/gtest.h>

namespace quonda_ai_lib::testing {
namespace {

// One second through the same graph the chat's recorder builds; the count of samples and of non-zero ones.
constexpr char const* eine_sekunde = R"(
  const strom = await navigator.mediaDevices.getUserMedia({ audio: true });
  const k = new AudioContext();
  const quelle = k.createMediaStreamSource(strom);
  const p = k.createScriptProcessor(2048, 1, 1);
  const stumm = k.createGain();
  stumm.gain.value = 0;
  let proben = 0, nichtNull = 0;
  p.onaudioprocess = (e) => {
    const d = e.inputBuffer.getChannelData(0);
    proben += d.length;
    for (const x of d) if (x !== 0) nichtNull++;
  };
  quelle.connect(p); p.connect(stumm); stumm.connect(k.destination);
  await k.resume();
  await new Promise((r) => setTimeout(r, 1000));
  for (const t of strom.getTracks()) t.stop();
  const rate = k.sampleRate;
  await k.close();
  return { rate, proben, nichtNull };
)";

std::string const abgelehnt(char const* wunsch)
{
    return std::string("try { const s = await navigator.mediaDevices.getUserMedia(") + wunsch
        + "); for (const t of s.getTracks()) t.stop(); return 'erlaubt'; } catch (e) { return e.name; }";
}

TEST(Mikrofon, AnOwnPageRecordsAudioAndNothingElse)
{
    Desktop desktop({ .dancer_seite = "probe.html" });
    auto& dancer = desktop.dancer();
    webkit_settings_set_enable_mock_capture_devices(webkit_web_view_get_settings(dancer.view()), TRUE);
    ASSERT_TRUE(desktop.geladen(dancer, "quonda://localhost/probe.html"));

    auto aufnahme = desktop.js(dancer, eine_sekunde);
    ASSERT_TRUE(aufnahme) << aufnahme.error();
    double const rate = (*aufnahme)["rate"].get<double>();
    EXPECT_GT((*aufnahme)["proben"].get<double>(), rate * 0.5) << aufnahme->dump();
    EXPECT_GT((*aufnahme)["nichtNull"].get<double>(), 0) << aufnahme->dump();

    struct Case {
        char const* what;
        char const* wunsch;
    };
    Case const cases[] = {
        { "the camera", "{ video: true }" },
        { "camera and microphone together", "{ audio: true, video: true }" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(desktop.js(dancer, abgelehnt(c.wunsch)).value_or(json()), "NotAllowedError");
    }
}

// A window of no use to the application beyond being one: it answers nothing and forgets its events.
struct StilleHaken final : platform::gtk::WebviewWindow::Hooks {
    void anfrage(platform::gtk::WebviewWindow&, std::string, platform::gtk::Antwortweg) override { }
    void fenster_ereignis(std::string const&, std::string_view, ordered_json) override { }
    void link_oeffnen(std::string) override { }
    void zerstoert(std::string const&) override { }
};

TEST(Mikrofon, APageThatIsNotOursGetsNoMicrophone)
{
    FakeHttpServer server([](FakeRequest const&, FakeResponse& response) {
        response.send(200, "OK", "<!doctype html><title>fremd</title><p>fremd</p>", { { "Content-Type", "text/html" } });
    });
    Desktop desktop({ .dancer_seite = "probe.html" });
    ASSERT_TRUE(desktop.geladen(desktop.dancer(), "quonda://localhost/probe.html"));
    // An outside page in a window of its own (as the Studio's), given capture and mock devices so that only
    // the permission decides; 127.0.0.1 counts as a secure origin.
    StilleHaken haken;
    start::WindowConfig const config { .label = "fremd", .url = "", .title = "fremd", .focus = false };
    auto fenster = platform::gtk::WebviewWindow::bauen(*desktop.platform().web_context(), haken, config, server.url("/"));
    ASSERT_TRUE(fenster) << fenster.error();
    auto* settings = webkit_web_view_get_settings((*fenster)->view());
    webkit_settings_set_enable_media_stream(settings, TRUE);
    webkit_settings_set_enable_mock_capture_devices(settings, TRUE);
    ASSERT_TRUE(desktop.geladen(**fenster, server.url("/")));

    auto antwort = desktop.js(**fenster, "if (!navigator.mediaDevices) return 'keine Geräte';" + abgelehnt("{ audio: true }"));
    ASSERT_TRUE(antwort) << antwort.error();
    EXPECT_EQ(*antwort, "NotAllowedError") << "refused for another reason than the permission: " << antwort->dump();
}

} // namespace
} // namespace quonda_ai_lib::testing
