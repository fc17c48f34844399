// The companion thread: while the companion is on it runs a tick about every 16 ms on a run of its own, and
// while it is off it drops the run and looks again every 200 ms. Its environment reads the cursor and the
// displays through the platform (the cursor on the thread's own X connection) and hands every window
// operation to the desktop's main loop; the thread itself never touches the toolkit.
#pragma once

#include "core/app.hpp"
#include "desktop/mini/umgebung.hpp"

#include <chrono>
#include <thread>

namespace quonda_ai_lib::mini {

// The environment of the companion thread on the application's platform.
class AppUmgebung final : public Umgebung {
public:
    explicit AppUmgebung(App& app);

    Mini& mini() override;
    Zeitpunkt jetzt() override;
    std::optional<Punkt> cursor() override;
    bool linke_taste() override;
    // Also takes the desktop's scale for the cursor from then on.
    std::vector<Rechteck> bildschirme() override;
    bool fenster_da() override;
    void fenster_position(std::int32_t x, std::int32_t y) override;
    void fenster_groesse(double breite, double hoehe) override;
    void fenster_fokussierbar(bool an) override;
    void klicks_durchlassen(bool an) override;
    void senden(std::string_view fenster, std::string_view event, ordered_json const& payload) override;

private:
    App& app_;
    double skala_ = 1.0;
};

struct Takte {
    std::chrono::milliseconds an { 16 };
    std::chrono::milliseconds aus { 200 };
};

// Starts the companion thread and returns at once; it runs until a stop is requested through the returned
// thread (the application detaches it: it runs for the process's life). Throws `std::system_error` when no
// thread can be started.
std::jthread spawn(App& app, Takte takte = {});

} // namespace quonda_ai_lib::mini
