// A simulated desktop for the companion's tick: a scripted clock, cursor, left button and displays, and a
// record of every window operation and event the tick sends.
#pragma once

#include "desktop/mini/lauf.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quonda_ai_lib::mini::testing {

using namespace std::chrono_literals;

struct Gesendet {
    std::string fenster;
    std::string event;
    ordered_json payload;
};

class Simulator final : public Umgebung {
public:
    Mini figur_daten;
    Zeitpunkt uhr = Zeitpunkt {} + 1000s;
    std::optional<Punkt> maus = Punkt { 500, 400 };
    bool taste = false;
    std::vector<Rechteck> displays { { 0, 0, 1440, 900 } };
    bool fenster = true;
    std::vector<std::string> operationen;
    std::vector<Gesendet> gesendet;

    Mini& mini() override { return figur_daten; }
    Zeitpunkt jetzt() override { return uhr; }
    std::optional<Punkt> cursor() override { return maus; }
    bool linke_taste() override { return taste; }
    std::vector<Rechteck> bildschirme() override { return displays; }
    bool fenster_da() override { return fenster; }
    void fenster_position(std::int32_t x, std::int32_t y) override
    {
        operationen.push_back("position " + std::to_string(x) + "," + std::to_string(y));
    }
    void fenster_groesse(double breite, double hoehe) override
    {
        operationen.push_back("size " + std::to_string(int(breite)) + "x" + std::to_string(int(hoehe)));
    }
    void fenster_fokussierbar(bool an) override { operationen.push_back(std::string("focusable ") + (an ? "true" : "false")); }
    void klicks_durchlassen(bool an) override { operationen.push_back(std::string("durchlassen ") + (an ? "true" : "false")); }
    void senden(std::string_view f, std::string_view event, ordered_json const& payload) override
    {
        gesendet.push_back({ std::string(f), std::string(event), payload });
    }

    // A run started now.
    Lauf starten()
    {
        auto lauf = Lauf::neu(*this);
        EXPECT_TRUE(lauf.has_value());
        return lauf.value_or(Lauf {});
    }

    // The clock moves on by `schritt`, the cursor goes to `c`, and one tick runs.
    void takt(Lauf& lauf, Punkt c, std::chrono::milliseconds schritt = 16ms)
    {
        uhr += schritt;
        maus = c;
        lauf.takt(*this);
    }

    // Ticks with the cursor where it is until `dauer` has passed.
    void warten(Lauf& lauf, std::chrono::milliseconds dauer, std::chrono::milliseconds schritt = 16ms)
    {
        for (auto vergangen = 0ms; vergangen < dauer; vergangen += schritt)
            takt(lauf, *maus, schritt);
    }

    std::vector<ordered_json> berichte(std::string_view event = "mini-zustand") const
    {
        std::vector<ordered_json> liste;
        for (auto const& g : gesendet)
            if (g.event == event)
                liste.push_back(g.payload);
        return liste;
    }

    std::string letzte_bewegung() const
    {
        auto liste = berichte();
        return liste.empty() ? std::string() : liste.back()["bewegung"].get<std::string>();
    }
};

} // namespace quonda_ai_lib::mini::testing
