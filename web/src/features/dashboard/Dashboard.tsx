// The dashboard: a full-window overview of the user's world with its head, the view switch and the four
// views. While it is open the desktop companion is on and the page body carries "dashboard-offen".
import { useCallback, useEffect, useMemo, useState } from "react";
import { miniBeistand } from "../rahmen/miniEinstellungen";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { loadDashboardBereiche } from "../daten/db";
import { zumBereich } from "../suche/oeffnen";
import { Flaechen } from "./Flaechen";
import { Mindmap } from "./Mindmap";
import { filtern, type BereichZahlen } from "./modell";
import { Raster } from "./Raster";
import { Ueberblick } from "./Ueberblick";
import "./dashboard.css";

export type Ansicht = "ueberblick" | "mindmap" | "bereiche" | "flaechen";

const ANSICHTEN: { id: Ansicht; text: string }[] = [
    { id: "ueberblick", text: "db.ueberblick" },
    { id: "mindmap", text: "db.mindmap" },
    { id: "bereiche", text: "db.bereiche" },
    { id: "flaechen", text: "db.flaechen" },
];

export function Dashboard() {
    const offen = useAppStore((s) => s.dashboardOffen);
    return offen ? <DashboardFenster /> : null;
}

function DashboardFenster() {
    const t = useTranslate();
    const nodes = useAppStore((s) => s.orbitNodes);
    const setOffen = useAppStore((s) => s.setDashboardOffen);
    const [ansicht, setAnsicht] = useState<Ansicht>("ueberblick");
    const [suche, setSuche] = useState("");
    const [mitBildern, setMitBildern] = useState(false);
    const [detail, setDetail] = useState<string | null>(null);
    const [zahlen, setZahlen] = useState<Map<string, BereichZahlen>>(new Map());

    useEffect(() => {
        let aktiv = true;
        loadDashboardBereiche()
            .then((z) => aktiv && setZahlen(z))
            .catch((e: unknown) => console.error("Dashboard: Daten", e));
        return () => {
            aktiv = false;
        };
    }, [nodes]);

    // The page body's class hides the orbit and the carousel; the companion stays on while it is open.
    useEffect(() => {
        document.body.classList.add("dashboard-offen");
        void miniBeistand(true);
        const fokus = () => void miniBeistand(true);
        window.addEventListener("focus", fokus);
        return () => {
            window.removeEventListener("focus", fokus);
            document.body.classList.remove("dashboard-offen");
            void miniBeistand(false);
        };
    }, []);

    useEffect(() => {
        const taste = (e: KeyboardEvent) => {
            if (e.key !== "Escape") return;
            e.preventDefault();
            e.stopImmediatePropagation();
            if (detail) setDetail(null);
            else setOffen(false);
        };
        window.addEventListener("keydown", taste, true);
        return () => window.removeEventListener("keydown", taste, true);
    }, [detail, setOffen]);

    const oeffnen = useCallback(
        (id: string) => {
            setOffen(false);
            void zumBereich(id);
        },
        [setOffen],
    );

    const bereiche = useMemo(() => filtern(nodes, zahlen, { mitBildern, suche }), [nodes, zahlen, mitBildern, suche]);
    const nichts = ansicht !== "ueberblick" && bereiche.length === 0;

    return (
        <div className="dashboard" role="dialog" aria-label="Dashboard">
            <header className="db-kopf">
                <div className="db-titel">
                    <h1>Dashboard</h1>
                    <p>{t("db.unterzeile", { n: bereiche.length })}</p>
                </div>
                <div className="db-ansichten" role="group" aria-label={t("db.ansicht")}>
                    {ANSICHTEN.map((a) => (
                        <button key={a.id} className={ansicht === a.id ? "an" : ""} aria-pressed={ansicht === a.id} onClick={() => setAnsicht(a.id)}>
                            {t(a.text)}
                        </button>
                    ))}
                </div>
                {ansicht === "bereiche" && (
                    <div className="db-filter">
                        <input
                            type="search"
                            value={suche}
                            placeholder={t("db.suchen")}
                            aria-label={t("db.suchenLabel")}
                            onChange={(e) => setSuche(e.target.value)}
                        />
                        <button className={`db-chip${mitBildern ? " an" : ""}`} aria-pressed={mitBildern} onClick={() => setMitBildern((x) => !x)}>
                            {t("db.mitBildern")}
                        </button>
                    </div>
                )}
                <button className="db-zu" aria-label={t("db.schliessen")} title={t("db.schliessen")} onClick={() => setOffen(false)}>
                    ✕
                </button>
            </header>
            <div className="db-inhalt">
                {ansicht === "ueberblick" && <Ueberblick nodes={nodes} zahlen={zahlen} oeffnen={oeffnen} />}
                {nichts && <p className="db-leer">{t("db.nichts")}</p>}
                {!nichts && ansicht === "mindmap" && <Mindmap nodes={nodes} bereiche={bereiche} zahlen={zahlen} oeffnen={oeffnen} />}
                {!nichts && ansicht === "bereiche" && (
                    <Raster nodes={nodes} bereiche={bereiche} zahlen={zahlen} oeffnen={oeffnen} detail={detail} setDetail={setDetail} />
                )}
                {!nichts && ansicht === "flaechen" && <Flaechen nodes={nodes} bereiche={bereiche} zahlen={zahlen} oeffnen={oeffnen} />}
            </div>
        </div>
    );
}
