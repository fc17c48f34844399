// The dashboard's overview: the week, thirty days of activity, the totals, the recent and the most used
// areas, who speaks, the hours, the newest pictures, privacy, the sleeping areas and the companion.
import { useEffect, useState } from "react";
import { EINSTELLUNG, LOKAL } from "../../shared/keys";
import { lokalLesen } from "../../shared/lokal";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import type { OrbitNode } from "../../store/types";
import { displayName } from "../chat/persona";
import { getSetting, loadDashboardUeberblick, type DashboardUeberblick } from "../daten/db";
import { countNotes } from "../daten/inhalte";
import { BildDatei } from "../galerie/BildDatei";
import { dauerText, leseStatistik, meterText, schritte, type MiniStatistik } from "../rahmen/miniStatistik";
import { loadWebLog, loadWebSettings, webStatusText, type WebEinstellungen } from "../websuche/einstellungen";
import { alterKurz, betrachteteBereiche, kuerzen, kurzDatum, LEER, pfadText, pfadVon, tageReihe, trend, zahlText, type BereichZahlen } from "./modell";

const TAG_MS = 24 * 60 * 60 * 1000;
const SPRECHER_FARBEN = ["#4ea3ff", "#7c6cf0", "#ffcf5a", "#5fd38d", "#ff6a8a", "#6fe0ff"];

interface Daten {
    u: DashboardUeberblick;
    notizen: number;
    web: WebEinstellungen;
    suchen30: number;
    statistik: MiniStatistik | null;
    groesse: number;
}

async function laden(): Promise<Daten> {
    const u = await loadDashboardUeberblick();
    const notizen = await countNotes();
    const web = await loadWebSettings();
    const log = await loadWebLog();
    const seit = Date.now() - 30 * TAG_MS;
    const statistik = await leseStatistik().catch(() => null);
    const groesse = Number(await getSetting(EINSTELLUNG.miniGroesse).catch(() => null)) || 96;
    return { u, notizen, web, suchen30: log.filter((e) => e.zeit >= seit).length, statistik, groesse };
}

interface Props {
    nodes: OrbitNode[];
    zahlen: Map<string, BereichZahlen>;
    oeffnen: (id: string) => void;
}

export function Ueberblick({ nodes, zahlen, oeffnen }: Props) {
    const t = useTranslate();
    const [d, setD] = useState<Daten | null>(null);
    useEffect(() => {
        let aktiv = true;
        laden()
            .then((x) => aktiv && setD(x))
            .catch((e: unknown) => console.error("Dashboard: Überblick", e));
        return () => {
            aktiv = false;
        };
    }, []);
    if (!d) return <p className="db-leer">{t("db.ladeZahlen")}</p>;
    const jetzt = Date.now();
    const z = (id: string) => zahlen.get(id) ?? LEER;
    // NB: the tile counts the same areas as the head line, not every row of the tree (the "+" entries and
    // the islands' own node are no areas).
    const bereiche = betrachteteBereiche(nodes);
    const mitNachrichten = bereiche.filter((n) => z(n.id).n > 0);
    const zuletzt = [...mitNachrichten].sort((a, b) => z(b.id).zuletzt - z(a.id).zuletzt).slice(0, 6);
    const meist = [...mitNachrichten].sort((a, b) => z(b.id).n - z(a.id).n);
    const meistMax = Math.max(1, ...meist.slice(0, 7).map((n) => z(n.id).n));
    const schlafend = bereiche
        .filter((n) => n.type === "branch" && z(n.id).n > 0 && jetzt - z(n.id).zuletzt > 60 * TAG_MS)
        .sort((a, b) => z(a.id).zuletzt - z(b.id).zuletzt)
        .slice(0, 3);
    const pfad = (n: OrbitNode) => pfadText(pfadVon(nodes, n.id).slice(0, -1));
    return (
        <div className="db-ueberblick">
            <Woche d={d.u} jetzt={jetzt} />
            <Monat d={d.u} jetzt={jetzt} />
            <section className="db-karte-box db-kacheln">
                {[
                    ["db.kBereiche", "🏝️", bereiche.length],
                    ["db.kNachrichten", "💬", d.u.nachrichten],
                    ["db.kBilder", "🖼️", d.u.bilder],
                    ["db.kNotizen", "📌", d.notizen],
                ].map(([k, icon, n]) => (
                    <div key={k as string} className="db-kachel" data-zahl={k as string}>
                        <span className="db-kachel-icon">{icon}</span>
                        <strong>{zahlText(n as number)}</strong>
                        <span>{t(k as string)}</span>
                    </div>
                ))}
            </section>
            <section className="db-karte-box db-zuletzt">
                <h2>{t("db.zuletztAktiv")}</h2>
                {zuletzt.length === 0 && <p className="db-leise">{t("db.nochNichts")}</p>}
                {zuletzt.map((n) => (
                    <button key={n.id} className="db-zeile" onClick={() => oeffnen(n.id)}>
                        <span className="db-icon klein">{n.icon as string}</span>
                        <span className="db-zeile-text">
                            <strong>{n.label}</strong>
                            {pfad(n) && <small className="db-pfad"> {pfad(n)}</small>}
                            <small>{kuerzen(z(n.id).auszug, 80)}</small>
                        </span>
                        <small className="db-alter">{alterKurz(z(n.id).zuletzt, jetzt)}</small>
                    </button>
                ))}
            </section>
            <Sprecher d={d.u} />
            <section className="db-karte-box db-meist">
                <h2>{t("db.meistgenutzt")}</h2>
                {meist.slice(0, 6).map((n) => (
                    <button key={n.id} className="db-balken-zeile" onClick={() => oeffnen(n.id)}>
                        <span className="db-balken-name">
                            {n.icon as string} {n.label}
                        </span>
                        <span className="db-balken">
                            <span style={{ width: `${(z(n.id).n / meistMax) * 100}%` }} />
                        </span>
                        <span className="db-balken-zahl">{zahlText(z(n.id).n)}</span>
                    </button>
                ))}
            </section>
            <Stunden d={d.u} />
            <section className="db-karte-box db-neueste">
                <h2>{t("db.neuesteBilder")}</h2>
                {d.u.neuesteBilder.length === 0 && <p className="db-leise">{t("db.keineBilder")}</p>}
                <div className="db-bilderreihe">
                    {d.u.neuesteBilder.slice(0, 10).map((b) => {
                        const node = nodes.find((n) => n.id === b.nodeId);
                        const titel = `${node ? pfadText(pfadVon(nodes, node.id)) : ""}${b.text ? ` — ${b.text}` : ""}`;
                        return (
                            <button key={b.path} title={titel} onClick={() => node && oeffnen(node.id)}>
                                <BildDatei eintrag={{ id: b.path, path: b.path }} icon={(node?.icon as string) ?? "🖼️"} className="db-bild" />
                            </button>
                        );
                    })}
                </div>
            </section>
            <Privat d={d} />
            <section className="db-karte-box db-schlaeft">
                <h2>{t("db.schlaeft")}</h2>
                {schlafend.length === 0 && <p className="db-leise">{t("db.nichtsSchlaeft")}</p>}
                {schlafend.map((n) => (
                    <button key={n.id} className="db-zeile" onClick={() => oeffnen(n.id)}>
                        <span className="db-icon klein">{n.icon as string}</span>
                        <span className="db-zeile-text">
                            <strong>{n.label}</strong>
                        </span>
                        <small className="db-alter">{alterKurz(z(n.id).zuletzt, jetzt)}</small>
                    </button>
                ))}
                <p className="db-leise">
                    {zahlText(d.u.aktiveTage)}
                    {t("db.aktiveTage")}
                    {d.u.ersterTag && `${t("db.seit")}${new Date(`${d.u.ersterTag}T12:00:00`).toLocaleDateString("de-DE", { day: "numeric", month: "long", year: "numeric" })}`}
                </p>
            </section>
            {d.statistik && <Begleiter s={d.statistik} groesse={d.groesse} />}
        </div>
    );
}

function Woche({ d, jetzt }: { d: DashboardUeberblick; jetzt: number }) {
    const t = useTranslate();
    const tage = tageReihe(d.proTag, 14, jetzt);
    const max = Math.max(1, ...tage.map((x) => x.n));
    const tr = trend(d.diese, d.vorher);
    const B = 280;
    const H = 70;
    const punkte = tage.map((x, i) => [(i / (tage.length - 1)) * B, H - (x.n / max) * H * 0.86] as const);
    const linie = punkte.map(([x, y], i) => `${i ? "L" : "M"} ${x.toFixed(1)} ${y.toFixed(1)}`).join(" ");
    return (
        <section className="db-karte-box db-woche">
            <h2>{t("db.dieseWoche")}</h2>
            <p className="db-gross">
                <strong data-zahl="woche">{zahlText(d.diese)}</strong>
                {t("db.nachrichtenWort")}
            </p>
            {tr && (
                <p className={`db-trend ${tr.pfeil === "▲" ? "hoch" : "runter"}`}>
                    {tr.pfeil} {tr.prozent}
                    {t("db.zurVorwoche")}
                </p>
            )}
            <svg className="db-flaeche" viewBox={`0 0 ${B} ${H}`} preserveAspectRatio="none" aria-hidden="true">
                <defs>
                    <linearGradient id="db-woche-grad" x1="0" x2="0" y1="0" y2="1">
                        <stop offset="0%" stopColor="#4ea3ff" stopOpacity={0.55} />
                        <stop offset="100%" stopColor="#4ea3ff" stopOpacity={0} />
                    </linearGradient>
                </defs>
                <path d={`${linie} L ${B} ${H} L 0 ${H} Z`} fill="url(#db-woche-grad)" />
                <path d={linie} fill="none" stroke="#7fc4ff" strokeWidth={2} vectorEffect="non-scaling-stroke" />
            </svg>
        </section>
    );
}

function Monat({ d, jetzt }: { d: DashboardUeberblick; jetzt: number }) {
    const t = useTranslate();
    const tage = tageReihe(d.proTag, 30, jetzt);
    const max = Math.max(1, ...tage.map((x) => x.n));
    const B = 300;
    const H = 80;
    const breite = B / 30;
    return (
        <section className="db-karte-box db-monat">
            <h2>{t("db.aktivitaet")}</h2>
            <svg className="db-balken-bild" viewBox={`0 0 ${B} ${H}`} role="img" aria-label={t("db.proTag")} preserveAspectRatio="none">
                {tage.map((x, i) => {
                    const h = Math.max(1.5, (x.n / max) * H);
                    return (
                        <rect key={x.tag} x={i * breite + 1} y={H - h} width={breite - 2} height={h} rx={1.5} fill={x.n ? "#4ea3ff" : "#2b3552"}>
                            <title>{`${kurzDatum(x.tag)}: ${x.n}`}</title>
                        </rect>
                    );
                })}
            </svg>
            <div className="db-achse">
                <span>{kurzDatum(tage[0]!.tag)}</span>
                <span>{t("db.heute")}</span>
            </div>
        </section>
    );
}

function Sprecher({ d }: { d: DashboardUeberblick }) {
    const t = useTranslate();
    const erste = d.sprecher.slice(0, 6);
    const summe = d.sprecher.reduce((s, x) => s + x.n, 0);
    const R = 42;
    const U = 2 * Math.PI * R;
    let lauf = 0;
    return (
        <section className="db-karte-box db-sprecher">
            <h2>{t("db.werSpricht")}</h2>
            <div className="db-ring-zeile">
                <svg className="db-ring" viewBox="0 0 120 120" aria-hidden="true">
                    <circle cx={60} cy={60} r={R} fill="none" stroke="#1d2742" strokeWidth={16} />
                    {summe > 0 &&
                        erste.map((x, i) => {
                            const laenge = (x.n / summe) * U;
                            const el = (
                                <circle
                                    key={x.id}
                                    cx={60}
                                    cy={60}
                                    r={R}
                                    fill="none"
                                    stroke={SPRECHER_FARBEN[i]}
                                    strokeWidth={16}
                                    strokeDasharray={`${laenge} ${U - laenge}`}
                                    strokeDashoffset={-lauf}
                                    transform="rotate(-90 60 60)"
                                />
                            );
                            lauf += laenge;
                            return el;
                        })}
                    <text x={60} y={66} textAnchor="middle" fontSize={18} fontWeight={700} fill="#e8ecf6">
                        {zahlText(summe)}
                    </text>
                </svg>
                <ul className="db-legende">
                    {erste.map((x, i) => (
                        <li key={x.id}>
                            <span className="db-punkt" style={{ background: SPRECHER_FARBEN[i] }} />
                            {displayName(x.id) === "Quonda" && x.id !== "quonda" ? x.id : displayName(x.id)}
                            <small>{summe ? Math.round((x.n / summe) * 100) : 0} %</small>
                        </li>
                    ))}
                </ul>
            </div>
        </section>
    );
}

function Stunden({ d }: { d: DashboardUeberblick }) {
    const t = useTranslate();
    const max = Math.max(1, ...d.stunden);
    const H = 70;
    return (
        <section className="db-karte-box db-stunden">
            <h2>{t("db.wannDu")}</h2>
            <svg className="db-balken-bild" viewBox={`0 0 240 ${H}`} role="img" aria-label={t("db.nachTageszeit")} preserveAspectRatio="none">
                {d.stunden.map((n, h) => {
                    const hoehe = Math.max(1.5, (n / max) * H);
                    return (
                        <rect key={h} x={h * 10 + 1} y={H - hoehe} width={8} height={hoehe} rx={1.5} fill={n ? "#7c6cf0" : "#2b3552"}>
                            <title>{`${h}:00 Uhr: ${n}`}</title>
                        </rect>
                    );
                })}
            </svg>
            <div className="db-achse">
                <span>{t("db.nullUhr")}</span>
                <span>12</span>
                <span>24</span>
            </div>
        </section>
    );
}

function Privat({ d }: { d: Daten }) {
    const t = useTranslate();
    const modell = useAppStore((s) => s.modelName);
    const w = d.web;
    const webGut = w.kinder || w.nurLokal || w.anbieter === "aus";
    const zeilen: [string, string, boolean][] = [
        [t("db.gespraeche"), d.u.externAn ? t("db.andererAnbieter") : t("db.nurLokal"), !d.u.externAn],
        [t("db.modell"), modell || "—", true],
        [t("db.websuche"), webStatusText(w), webGut],
        [t("db.raus"), d.suchen30 ? t("db.suchen30", { n: d.suchen30 }) : t("db.nichtsRaus"), d.suchen30 === 0],
        [t("db.handy"), d.u.syncAn ? t("db.syncAn") : t("db.syncAus"), !d.u.syncAn],
    ];
    return (
        <section className="db-karte-box db-privat">
            <h2>{t("db.privatsphaere")}</h2>
            {zeilen.map(([k, v, gut]) => (
                <p key={k} className="db-status">
                    <span className={`db-punkt ${gut ? "gut" : "aus"}`} />
                    <span>{k}</span>
                    <strong>{v}</strong>
                </p>
            ))}
        </section>
    );
}

const REKORDE: [string, string][] = [
    ["🌀 Radeveze-Rezu", LOKAL.rekordWurmloch],
    ["🎾 Dud apportiert", LOKAL.rekordApportiert],
    ["✨ Derezedarode-Rudovov", LOKAL.rekordPassage],
    ["🙈 Verstecken im Ziru-Hof", LOKAL.rekordVerstecken],
    ["🧹 VUZOV! AZODO!", LOKAL.rekordWalle],
];

function Begleiter({ s, groesse }: { s: MiniStatistik; groesse: number }) {
    const t = useTranslate();
    const companion = useAppStore((x) => x.companion);
    const sprache = useAppStore((x) => x.language);
    const reihe = (titel: string, pixel: number, pirouetten: number, flug: number, faenge: number) => (
        <div className="db-mini-reihe">
            <span className="db-mini-titel">{titel}</span>
            <span>
                <strong>{zahlText(schritte(pixel, groesse))}</strong> {t("db.schritte")}
            </span>
            <span>
                <strong>{meterText(pixel, sprache)} m</strong> {t("db.gelaufen")}
            </span>
            <span>
                <strong>{zahlText(pirouetten)}</strong> {t("db.pirouetten")}
            </span>
            <span>
                <strong>{dauerText(flug)}</strong> {t("db.inDerLuft")}
            </span>
            <span>
                <strong>{zahlText(faenge)}×</strong> {t("db.gefangen")}
            </span>
        </div>
    );
    return (
        <section className="db-karte-box db-begleiter">
            <h2>
                🏃 {displayName(companion)}
                {t("db.aufBildschirm")}
            </h2>
            {reihe(t("db.heuteTitel"), s.pixelHeute, s.pirouettenHeute, s.flugHeute, s.faengeHeute)}
            {reihe(t("db.insgesamt"), s.pixel, s.pirouetten, s.flug, s.faenge)}
            <div className="db-mini-reihe">
                <span className="db-mini-titel">{t("db.rekorde")}</span>
                {REKORDE.map(([name, key]) => {
                    const n = Number(lokalLesen(key) ?? 0) || 0;
                    return (
                        <span key={key}>
                            {name} <strong>{n ? zahlText(n) : "—"}</strong>
                        </span>
                    );
                })}
            </div>
            <p className="db-leise">{t("db.pixelZeile", { pixel: zahlText(Math.round(s.pixel)) })}</p>
        </section>
    );
}
