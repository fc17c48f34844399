// The open island's panel beside its canvas: the island's chat, its notes as cards and the build tab for 3D
// objects; the fixed islands get a panel of their own over the canvas.
import { useEffect, useRef, useState } from "react";
import { convertFileSrc } from "../../bridge";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { ChatPanel } from "../chat/ChatPanel";
import { weiterleiten } from "../chat/chatEngine";
import { FESTE_INSELN, isFixedIsland } from "../archipel/inseln";
import { ChroniclePanel } from "../chronik/ChroniclePanel";
import type { Note } from "../daten/inhalte";
import type { InselObjekt } from "../daten/inselkarte";
import { GruppenInhalt } from "../einstellungen/EinstellungsRahmen";
import { GRUPPEN } from "../einstellungen/arten";
import { ChatFigur } from "../figur/ChatFigur";
import { AreaAddPanel } from "../orbit/BereichPanels";
import { knotenAktionen } from "../orbit/navigation";
import { notizAbliefern, notizDienst } from "./dienste";
import type { InselKarte, Rechteck } from "./InselKarte";
import { neueNotiz, NOTIZ_TEXT_MAX } from "./neueNotiz";
import { objektArt, OBJEKT_ARTEN, standardFarbe } from "./objekte";
import { panelLage } from "./panelLage";

interface Props {
    engine: InselKarte;
    insel: { id: string; label: string };
    rechteck: Rechteck | null;
    /** The gallery monitor chosen last (0 … 7), or null. */
    monitor: number | null;
    melden(text: string): void;
    schliessen(): void;
}

type Reiter = "chat" | "notiz" | "bauen";

const KONTEXT_NOTIZ =
    "Quonda sieht auf Deinen Bildschirm oder liest eine PDF, die Du wählst — alles bleibt lokal. Die Antwort steht danach in der 2D-Ansicht; Bildschirmfotos, die Du behältst, hängen als Inseln an „Was sehe ich hier?“.";
const NEU_NOTIZ = "Der neue Bereich erscheint gleich als Insel auf der Karte (sie baut sich dafür kurz neu auf).";
const ONBOARDING_NOTIZ = "Die Monitore der Galerie zeigen die Schritte Deines Onboardings. Klick auf einen Monitor (mit dem Diderodazuviz) wählt ihn — hier änderst Du sie.";
const SCHMAL_PX = 720;
const NEUBAU_MS = 900;
const LIEFER_TAKT_MS = 400;
const ZIELE_MAX = 9;

function useFenster(): { breite: number; hoehe: number } {
    const lesen = () => {
        const b = document.querySelector(".ik-buehne");
        return { breite: b?.clientWidth ?? window.innerWidth, hoehe: b?.clientHeight ?? window.innerHeight };
    };
    const [f, setF] = useState(lesen);
    useEffect(() => {
        const neu = () => setF(lesen());
        window.addEventListener("resize", neu);
        return () => window.removeEventListener("resize", neu);
    }, []);
    return f;
}

export function InselPanel({ engine, insel, rechteck, monitor, melden, schliessen }: Props) {
    const f = useFenster();
    const fest = FESTE_INSELN.has(insel.id);
    const lage = panelLage(fest ? null : rechteck, f.breite, f.hoehe);
    const verlassen = (
        <button className="ik-zu" aria-label="Insel verlassen" title="Weiterfliegen (Esc)" onClick={() => engine.verlasse()}>
            ✕
        </button>
    );
    if (fest) return <FestesPanel engine={engine} insel={insel} lage={lage} monitor={monitor} verlassen={verlassen} />;
    return <BereichPanel engine={engine} insel={insel} lage={lage} leinwand={rechteck} schmal={f.breite < SCHMAL_PX} verlassen={verlassen} melden={melden} schliessen={schliessen} />;
}

type Lage = ReturnType<typeof panelLage>;

function FestesPanel({ engine, insel, lage, monitor, verlassen }: { engine: InselKarte; insel: Props["insel"]; lage: Lage; monitor: number | null; verlassen: React.ReactNode }) {
    const knoten = useAppStore((s) => s.orbitNodes.find((n) => n.id === insel.id));
    const icon = typeof knoten?.icon === "string" ? knoten.icon : insel.id === "n-onboarding" ? "🧭" : "";
    return (
        <section
            className="ik-panel fest"
            role="dialog"
            aria-label={insel.label}
            data-insel={insel.id}
            style={{ left: lage.links, top: lage.oben, width: Math.min(lage.breite, 460), maxHeight: lage.hoehe }}>
            <header>
                <h3>
                    {icon} {insel.label}
                </h3>
                {verlassen}
            </header>
            {/* The application's panels, shown here, keep their own look. */}
            <div className="ik-inhalt panel-host ik-fest-inhalt">
                <FestInhalt engine={engine} id={insel.id} monitor={monitor} />
            </div>
        </section>
    );
}

function FestInhalt({ engine, id, monitor }: { engine: InselKarte; id: string; monitor: number | null }) {
    if (id === "n-kontext" || id.startsWith("n-ctx")) return <KontextHilfe />;
    if (id === "n-favoriten") return <FavoritenListe engine={engine} />;
    if (id === "n-add-root") return <NeuerBereich />;
    if (id === "n-chronik") return <ChroniclePanel />;
    if (id === "n-einstellungen") return <Einstellungen />;
    if (id === "n-onboarding")
        return (
            <>
                <p className="ik-notiz">{monitor === null ? ONBOARDING_NOTIZ : `Monitor ${monitor + 1} gewählt — hier änderst Du, was er zeigt.`}</p>
                <div className="ik-einstellungen">
                    <GruppenInhalt nr={1} />
                </div>
            </>
        );
    return null;
}

function KontextHilfe() {
    // The answer lands in the context area's chat, which the application opens.
    const oeffnen = () => window.dispatchEvent(new CustomEvent("quonda-insel", { detail: "n-kontext" }));
    return (
        <>
            <div className="ik-knopfreihe">
                <button onClick={() => (oeffnen(), knotenAktionen.bildschirmBlick())}>📸 Was sehe ich hier?</button>
                <button onClick={() => (oeffnen(), knotenAktionen.pdfHilfe())}>📄 PDF-Hilfe</button>
            </div>
            <p className="ik-notiz">{KONTEXT_NOTIZ}</p>
        </>
    );
}

function FavoritenListe({ engine }: { engine: InselKarte }) {
    const t = useTranslate();
    const nodes = useAppStore((s) => s.orbitNodes);
    const favoriten = nodes.filter((n) => n.favorite === true);
    if (favoriten.length === 0) return <p className="ik-notiz">{t("ui.noFavourites")}</p>;
    return (
        <div className="ik-liste">
            {favoriten.map((n) => (
                <button
                    key={n.id}
                    onClick={() => {
                        const ziel = engine.sichtbarId(n.id);
                        if (ziel) engine.besuche(ziel);
                    }}
                >
                    {typeof n.coverPath === "string" && n.coverPath ? <img alt="" src={convertFileSrc(n.coverPath)} /> : <span aria-hidden>{String(n.icon ?? "●")}</span>} {n.label}
                </button>
            ))}
        </div>
    );
}

function NeuerBereich() {
    // The map is built anew a moment after the tree grew, so the new area shows as an island.
    const anzahl = useAppStore((s) => s.orbitNodes.length);
    const vorher = useRef(anzahl);
    useEffect(() => {
        if (anzahl <= vorher.current) {
            vorher.current = anzahl;
            return;
        }
        vorher.current = anzahl;
        const uhr = setTimeout(() => window.dispatchEvent(new Event("quonda-karte-neu")), NEUBAU_MS);
        return () => clearTimeout(uhr);
    }, [anzahl]);
    return (
        <>
            <AreaAddPanel parentId={null} />
            <p className="ik-notiz">{NEU_NOTIZ}</p>
        </>
    );
}

function Einstellungen() {
    const t = useTranslate();
    const [gruppe, setGruppe] = useState(1);
    return (
        <div className="ik-einstellungen">
            <nav className="ik-reiter" role="tablist">
                {GRUPPEN.map((g) => (
                    <button key={g.nr} role="tab" aria-selected={g.nr === gruppe} onClick={() => setGruppe(g.nr)}>
                        {t(`gruppe.${g.nr}`)}
                    </button>
                ))}
            </nav>
            <GruppenInhalt key={gruppe} nr={gruppe} />
        </div>
    );
}

function BereichPanel({
    engine,
    insel,
    lage,
    leinwand,
    schmal,
    verlassen,
    melden,
    schliessen,
}: Omit<Props, "rechteck" | "monitor"> & { lage: Lage; leinwand: Rechteck | null; schmal: boolean; verlassen: React.ReactNode }) {
    const [reiter, setReiter] = useState<Reiter>("chat");
    const [info, setInfo] = useState(engine.bildInfo(insel.id));
    const knoten = useAppStore((s) => s.orbitNodes.find((n) => n.id === insel.id));
    const aktivId = useAppStore((s) => s.activeConversation?.id ?? null);
    const bereit = typeof knoten?.conversationId === "string" && knoten.conversationId === aktivId;
    const denkt = useAppStore((s) => s.activity === "thinking");

    useEffect(() => {
        const uhr = setInterval(() => setInfo(engine.bildInfo(insel.id)), 600);
        return () => clearInterval(uhr);
    }, [engine, insel.id]);
    useEffect(() => {
        engine.bauen(reiter === "bauen");
        if (reiter !== "notiz") engine.zeigeZettel(null);
    }, [engine, reiter]);

    return (
        <section
            className="ik-panel"
            role="dialog"
            aria-label={`Chat der Insel ${insel.label}`}
            data-leinwand={leinwand ? JSON.stringify(leinwand) : undefined}
            style={{ left: lage.links, top: lage.oben, width: lage.breite, height: lage.hoehe }}>
            <header>
                <h3>{insel.label}</h3>
                {info.anzahl > 1 && !info.film && (
                    <span className="ik-bilder">
                        <button aria-label="Vorheriges Bild" title="Vorheriges Bild auf der Leinwand" onClick={() => engine.bildWeiter(insel.id, -1)}>
                            ‹
                        </button>
                        <span title="Diashow der Leinwand: wechselt von selbst">
                            {info.index + 1}/{info.anzahl}
                        </span>
                        <button aria-label="Nächstes Bild" title="Nächstes Bild auf der Leinwand" onClick={() => engine.bildWeiter(insel.id, 1)}>
                            ›
                        </button>
                    </span>
                )}
                {info.filme > 0 && (
                    <button
                        title={info.film ? "Film ausschalten, zurück zu den Bildern" : "Den neuesten Film dieser Insel auf der Leinwand zeigen"}
                        onClick={() => {
                            engine.filmUmschalten(insel.id);
                            setInfo(engine.bildInfo(insel.id));
                        }}
                    >
                        🎬{info.film ? " aus" : ""}
                    </button>
                )}
                <button
                    title="Diese Insel in der normalen 2D-Ansicht öffnen (Whiteboard, Bilder …)"
                    onClick={() => {
                        window.dispatchEvent(new CustomEvent("quonda-insel", { detail: insel.id }));
                        schliessen();
                    }}
                >
                    ↗ 2D-Ansicht
                </button>
                {verlassen}
            </header>
            <nav className="ik-reiter" role="tablist">
                <button role="tab" aria-selected={reiter === "chat"} onClick={() => setReiter("chat")}>
                    💬 Chat
                </button>
                <button role="tab" aria-selected={reiter === "notiz"} title="Die Notizen der Insel als Karten im Raum (3D-Whiteboard)" onClick={() => setReiter("notiz")}>
                    📌 Notiz
                </button>
                <button role="tab" aria-selected={reiter === "bauen"} title="Eigene 3D-Objekte auf die Insel stellen und verschieben" onClick={() => setReiter("bauen")}>
                    🧱 Bauen
                </button>
            </nav>
            <div className="ik-inhalt">
                {reiter === "chat" &&
                    (bereit ? (
                        <div
                            className="ik-chat"
                            onKeyDown={(e) => {
                                if (e.key === "Escape" && (e.target as HTMLElement).tagName === "TEXTAREA") engine.verlasse();
                            }}
                        >
                            <ChatPanel
                                eingebettet
                                onSend={weiterleiten.onSend}
                                onBrush={weiterleiten.onBrush}
                                onSound={weiterleiten.onGenerateAudio}
                                onVideo={weiterleiten.onGenerateVideo}
                                onScreenshot={weiterleiten.onScreenshot}
                                onKeepShot={weiterleiten.onKeepShot}
                                onDiscardShot={weiterleiten.onDiscardShot}
                                onNavigate={weiterleiten.onNavigate}
                                onOpenSource={(id) => engine.besuche(engine.sichtbarId(id) ?? id)}
                            />
                            {!schmal && (
                                <div className="ik-chatfigur">
                                    <ChatFigur pose={denkt ? "denkt" : "steht"} />
                                </div>
                            )}
                        </div>
                    ) : (
                        <p className="ik-notiz">Die Insel öffnet sich …</p>
                    ))}
                {reiter === "notiz" && <NotizReiter engine={engine} inselId={insel.id} melden={melden} />}
                {reiter === "bauen" && <BauReiter engine={engine} />}
            </div>
        </section>
    );
}

function NotizReiter({ engine, inselId, melden }: { engine: InselKarte; inselId: string; melden(t: string): void }) {
    const [notizen, setNotizen] = useState<Note[] | null>(null);
    const [text, setText] = useState("");
    const [schicken, setSchicken] = useState<string | null>(null);
    const [unterwegs, setUnterwegs] = useState(engine.lieferungLaeuft);

    useEffect(() => {
        let aus = false;
        notizDienst
            .laden(inselId)
            .then((n) => {
                if (aus) return;
                setNotizen(n);
                engine.zeigeZettel(inselId, n);
            })
            .catch((e: unknown) => {
                console.error("Zettel laden:", e);
                if (!aus) setNotizen([]);
            });
        engine.beiZettelBewegt = (note, x, y) => {
            notizDienst.bewegen(note.placementId, x, y).catch((e: unknown) => console.error("Zettel bewegen:", e));
            setNotizen((liste) => liste?.map((n) => (n.id === note.id ? { ...n, x, y } : n)) ?? null);
        };
        return () => {
            aus = true;
            engine.beiZettelBewegt = () => {};
            engine.zeigeZettel(null);
        };
    }, [engine, inselId]);

    // A parcel in flight: polled, since the engine carries it.
    useEffect(() => {
        const uhr = setInterval(() => setUnterwegs(engine.lieferungLaeuft), LIEFER_TAKT_MS);
        return () => clearInterval(uhr);
    }, [engine]);

    const hinzu = async () => {
        const t = text.trim();
        if (!t || !notizen) return;
        const note = neueNotiz(notizen, t, inselId);
        try {
            await notizDienst.neu(note);
            setNotizen([...notizen, note]);
            engine.zettelAktualisieren(note);
            setText("");
        } catch (e) {
            console.error("Zettel anlegen:", e);
            melden("Die Notiz ließ sich nicht anlegen.");
        }
    };

    const abschicken = (note: Note, ziel: string) => {
        setSchicken(null);
        if (engine.liefere(inselId, ziel, note.text, note.id)) {
            setUnterwegs(true);
            return;
        }
        // No courier on the map: the note goes over at once.
        void notizAbliefern(note.id, ziel, melden);
    };

    return (
        <div className="ik-notizen">
            <p className="ik-notiz">
                Die Notizen dieser Insel schweben im Bild. <b>Ziehen</b> verschiebt sie (auch auf dem Whiteboard). Zum Löschen und Umfärben nimm das Whiteboard in der 2D-Ansicht.
            </p>
            {unterwegs && <p className="ik-unterwegs">📦 Ein Paket ist unterwegs …</p>}
            {notizen === null ? (
                <p className="ik-notiz">Die Notizen werden geholt …</p>
            ) : notizen.length === 0 ? (
                <p className="ik-notiz">Diese Insel hat noch keine Notiz.</p>
            ) : (
                <ul>
                    {notizen.map((n) => (
                        <li key={n.id} className={`ik-zettel farbe-${n.color}`} data-notiz={n.id}>
                            <textarea
                                aria-label="Text der Notiz"
                                defaultValue={n.text}
                                onBlur={(e) => {
                                    const neu = e.target.value;
                                    if (neu === n.text) return;
                                    notizDienst
                                        .text(n.id, neu)
                                        .then(() => {
                                            const geaendert = { ...n, text: neu };
                                            setNotizen((l) => l?.map((x) => (x.id === n.id ? geaendert : x)) ?? null);
                                            engine.zettelAktualisieren(geaendert);
                                        })
                                        .catch((err: unknown) => console.error("Zettel Text:", err));
                                }}
                            />
                            <button
                                disabled={unterwegs}
                                title={unterwegs ? "Zora ist noch mit einem Paket unterwegs" : "Als Paket zu einer anderen Insel schicken — die Notiz liegt dann auch dort"}
                                aria-expanded={schicken === n.id}
                                onClick={() => setSchicken((s) => (s === n.id ? null : n.id))}
                            >
                                📦 Schicken
                            </button>
                            {schicken === n.id && <InselWahl engine={engine} von={inselId} waehlen={(ziel) => abschicken(n, ziel)} />}
                        </li>
                    ))}
                </ul>
            )}
            <div className="ik-neu">
                <input
                    placeholder="Neue Notiz …"
                    maxLength={NOTIZ_TEXT_MAX}
                    value={text}
                    onChange={(e) => setText(e.target.value)}
                    onKeyDown={(e) => {
                        if (e.key === "Enter") void hinzu();
                    }}
                />
                <button onClick={() => void hinzu()}>＋ Notiz</button>
            </div>
        </div>
    );
}

/** "Zu welcher Insel?": up to nine areas on the map whose label holds the text. */
function InselWahl({ engine, von, waehlen }: { engine: InselKarte; von: string; waehlen(ziel: string): void }) {
    const [wort, setWort] = useState("");
    const nodes = useAppStore((s) => s.orbitNodes);
    const q = wort.trim().toLowerCase();
    const ziele = nodes
        .filter((n) => n.type === "branch" && n.id !== von && !isFixedIsland(n) && engine.sichtbarId(n.id) === n.id && n.label.toLowerCase().includes(q))
        .slice(0, ZIELE_MAX);
    return (
        <div className="ik-inselwahl">
            <input autoFocus placeholder="Zu welcher Insel?" aria-label="Zu welcher Insel?" value={wort} onChange={(e) => setWort(e.target.value)} />
            {ziele.length === 0 ? (
                <p className="ik-notiz">Keine passende Insel.</p>
            ) : (
                ziele.map((n) => (
                    <button key={n.id} onClick={() => waehlen(n.id)}>
                        {String(n.icon ?? "●")} {n.label}
                    </button>
                ))
            )}
        </div>
    );
}

function BauReiter({ engine }: { engine: InselKarte }) {
    const [auswahl, setAuswahl] = useState<InselObjekt | null>(null);
    const [, setTakt] = useState(0);
    useEffect(() => {
        engine.beiAuswahl = (o) => {
            setAuswahl(o ? { ...o } : null);
            setTakt((t) => t + 1);
        };
        return () => {
            engine.beiAuswahl = () => {};
        };
    }, [engine]);
    const art = auswahl ? objektArt(auswahl.art) : undefined;
    return (
        <div className="ik-bauen">
            <p className="ik-notiz">
                Tippe eine Art an, sie landet auf der Insel. <b>Ziehen</b> verschiebt, <b>Mausrad</b> dreht, <b>Umschalt + Rad</b> skaliert, <b>Entf</b> entfernt, <b>Strg+Z</b> geht zurück.
            </p>
            <div className="ik-palette">
                {OBJEKT_ARTEN.map((a) => (
                    <button key={a.art} data-art={a.art} title={`${a.name} aufstellen`} onClick={() => engine.objektHinzu(a.art)}>
                        <span aria-hidden>{a.icon}</span> {a.name}
                    </button>
                ))}
            </div>
            {auswahl && art ? (
                <div className="ik-auswahl">
                    <h4>
                        {art.icon} {art.name}
                    </h4>
                    {art.text && (
                        <label>
                            Beschriftung
                            <input maxLength={40} value={auswahl.text ?? ""} onChange={(e) => engine.objektAendern(auswahl.id, { text: e.target.value })} />
                        </label>
                    )}
                    {art.farbe && (
                        <label>
                            Farbe
                            <input type="color" value={auswahl.farbe ?? standardFarbe(auswahl.art)} onChange={(e) => engine.objektAendern(auswahl.id, { farbe: e.target.value })} />
                        </label>
                    )}
                    <label>
                        Größe
                        <input type="range" min={0.4} max={2.5} step={0.05} value={auswahl.scale} onChange={(e) => engine.objektAendern(auswahl.id, { scale: Number(e.target.value) })} />
                    </label>
                    <button onClick={() => engine.objektAendern(auswahl.id, { rot: auswahl.rot + Math.PI / 4 })}>⟳ Drehen</button>
                    <button onClick={() => engine.objektLoeschen(auswahl.id)}>🗑 Entfernen</button>
                </div>
            ) : (
                <p className="ik-notiz">Klick ein Objekt auf der Insel an, um es zu ändern.</p>
            )}
            <button disabled={!engine.kannZurueck} onClick={() => engine.rueckgaengig()}>
                ↶ Rückgängig
            </button>
        </div>
    );
}
