// The open island's panel beside its canvas: the island's chat, its notes as cards and the build tab for 3D
// objects; the fixed islands get a short panel of their own.
import { useEffect, useState } from "react";
import { useAppStore } from "../../store/appStore";
import { ChatPanel } from "../chat/ChatPanel";
import { weiterleiten } from "../chat/chatEngine";
import { FESTE_INSELN } from "../archipel/inseln";
import { insertNote, loadNotes, updateObjectText, updatePlacement, type Note } from "../daten/inhalte";
import type { InselObjekt } from "../daten/inselkarte";
import type { InselKarte, Rechteck } from "./InselKarte";
import { objektArt, OBJEKT_ARTEN, standardFarbe } from "./objekte";
import { panelLage } from "./panelLage";

interface Props {
    engine: InselKarte;
    insel: { id: string; label: string };
    rechteck: Rechteck | null;
    melden(text: string): void;
    schliessen(): void;
}

type Reiter = "chat" | "notiz" | "bauen";

const FESTE_NOTIZ: Readonly<Record<string, string>> = {
    "n-kontext":
        "Quonda sieht auf Deinen Bildschirm oder liest eine PDF, die Du wählst — alles bleibt lokal. Die Antwort steht danach in der 2D-Ansicht; Bildschirmfotos, die Du behältst, hängen als Inseln an „Was sehe ich hier?“.",
    "n-add-root": "Der neue Bereich erscheint gleich als Insel auf der Karte (sie baut sich dafür kurz neu auf).",
    "n-onboarding": "Die Monitore der Galerie zeigen die Schritte Deines Onboardings. Klick auf einen Monitor (mit dem Diderodazuviz) wählt ihn — hier änderst Du sie.",
};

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

export function InselPanel({ engine, insel, rechteck, melden, schliessen }: Props) {
    const f = useFenster();
    const fest = FESTE_INSELN.has(insel.id);
    const lage = panelLage(fest ? null : rechteck, f.breite, f.hoehe);
    const knoten = useAppStore((s) => s.orbitNodes.find((n) => n.id === insel.id));
    const icon = typeof knoten?.icon === "string" ? knoten.icon : "";
    const verlassen = (
        <button className="ik-zu" aria-label="Insel verlassen" title="Weiterfliegen (Esc)" onClick={() => engine.verlasse()}>
            ✕
        </button>
    );
    if (fest)
        return (
            <section className="ik-panel fest" role="dialog" aria-label={insel.label} style={{ left: lage.links, top: lage.oben, width: Math.min(lage.breite, 420) }}>
                <header>
                    <h3>
                        {icon} {insel.label}
                    </h3>
                    {verlassen}
                </header>
                {FESTE_NOTIZ[insel.id === "n-ctx-screenshot" || insel.id === "n-ctx-pdf" ? "n-kontext" : insel.id] && <p className="ik-notiz">{FESTE_NOTIZ[insel.id.startsWith("n-ctx") ? "n-kontext" : insel.id]}</p>}
            </section>
        );
    return <BereichPanel engine={engine} insel={insel} lage={lage} leinwand={rechteck} verlassen={verlassen} melden={melden} schliessen={schliessen} />;
}

function BereichPanel({
    engine,
    insel,
    lage,
    leinwand,
    verlassen,
    melden,
    schliessen,
}: Omit<Props, "rechteck"> & { lage: ReturnType<typeof panelLage>; leinwand: Rechteck | null; verlassen: React.ReactNode }) {
    const [reiter, setReiter] = useState<Reiter>("chat");
    const [info, setInfo] = useState(engine.bildInfo(insel.id));
    const knoten = useAppStore((s) => s.orbitNodes.find((n) => n.id === insel.id));
    const aktivId = useAppStore((s) => s.activeConversation?.id ?? null);
    const bereit = typeof knoten?.conversationId === "string" && knoten.conversationId === aktivId;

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
                            <ChatPanel eingebettet onSend={weiterleiten.onSend} onNavigate={weiterleiten.onNavigate} onOpenSource={(id) => engine.besuche(engine.sichtbarId(id) ?? id)} />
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

    useEffect(() => {
        let aus = false;
        loadNotes(inselId)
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
            updatePlacement(note.placementId, { x, y }).catch((e: unknown) => console.error("Zettel bewegen:", e));
            setNotizen((liste) => liste?.map((n) => (n.id === note.id ? { ...n, x, y } : n)) ?? null);
        };
        return () => {
            aus = true;
            engine.zeigeZettel(null);
        };
    }, [engine, inselId]);

    const hinzu = async () => {
        const t = text.trim();
        if (!t || !notizen) return;
        const mx = notizen.length ? notizen.reduce((s, n) => s + n.x + n.w / 2, 0) / notizen.length : 120;
        const my = notizen.length ? notizen.reduce((s, n) => s + n.y + n.h / 2, 0) / notizen.length : 90;
        const schub = 24 * (notizen.length % 4);
        const note: Note = {
            id: crypto.randomUUID(),
            placementId: `pl-${Date.now()}-${Math.random().toString(36).slice(2, 8).padEnd(6, "0")}`,
            nodeId: inselId,
            x: Math.round(mx - 100 + schub),
            y: Math.round(my - 70 + schub),
            w: 200,
            h: 140,
            rotation: 0,
            z: Math.max(0, ...notizen.map((n) => n.z)) + 1,
            groupId: null,
            createdAt: new Date().toISOString(),
            color: "yellow",
            text: t,
        };
        try {
            await insertNote(note);
            setNotizen([...notizen, note]);
            engine.zettelAktualisieren(note);
            setText("");
        } catch (e) {
            console.error("Zettel anlegen:", e);
            melden("Die Notiz ließ sich nicht anlegen.");
        }
    };

    return (
        <div className="ik-notizen">
            <p className="ik-notiz">
                Die Notizen dieser Insel schweben im Bild. <b>Ziehen</b> verschiebt sie (auch auf dem Whiteboard). Zum Löschen und Umfärben nimm das Whiteboard in der 2D-Ansicht.
            </p>
            {notizen === null ? (
                <p className="ik-notiz">Die Notizen werden geholt …</p>
            ) : notizen.length === 0 ? (
                <p className="ik-notiz">Diese Insel hat noch keine Notiz.</p>
            ) : (
                <ul>
                    {notizen.map((n) => (
                        <li key={n.id} className={`ik-zettel farbe-${n.color}`}>
                            <textarea
                                aria-label="Text der Notiz"
                                defaultValue={n.text}
                                onBlur={(e) => {
                                    const neu = e.target.value;
                                    if (neu === n.text) return;
                                    updateObjectText(n.id, neu)
                                        .then(() => {
                                            const geaendert = { ...n, text: neu };
                                            setNotizen((l) => l?.map((x) => (x.id === n.id ? geaendert : x)) ?? null);
                                            engine.zettelAktualisieren(geaendert);
                                        })
                                        .catch((err: unknown) => console.error("Zettel Text:", err));
                                }}
                            />
                        </li>
                    ))}
                </ul>
            )}
            <div className="ik-neu">
                <input
                    placeholder="Neue Notiz …"
                    maxLength={400}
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
