// The screen parts of team play over the map: the invitation, the team window, the island bar, the live-build
// bar, the minimap, the wish field and the team chat with its microphone.
import { useEffect, useMemo, useRef, useState } from "react";
import { invoke } from "../../../bridge";
import { useAppStore } from "../../../store/appStore";
import { askModel } from "../../chat/ollama";
import { characters, tones } from "../../chat/persona";
import { provider } from "../../chat/provider";
import { SprechKugel } from "../../kugel/SprechKugel";
import { beiZeile } from "../../spielwiese/insel";
import { freigeben, speakAsFigure } from "../../stimme/sprechen";
import { speakable } from "../../stimme/text";
import { startRecorder, type Recorder } from "../../zuhoeren/aufnahme";
import { samplesToBase64 } from "../../zuhoeren/proben";
import { fensterStimme } from "../../zuhoeren/stimmAktivitaet";
import type { InselKarte, KartenZustand } from "../InselKarte";
import { OBJEKT_ARTEN } from "../objekte";
import type { FigurName } from "./bewegung";
import { NAMEN, type Held } from "./rede";
import { TeamChat } from "./teamChat";
import { wishObjects, type WunschAntwort } from "./wuensche";
import "./team.css";

const BILD = (f: FigurName, pose = "steht") => `/assets/poses/${f}/${pose}.png`;
export const TON_SCHLUESSEL = "quonda.teamchat.ton";
const ZURUECK_TASTE = /Mac|iPhone|iPad/.test(globalThis.navigator?.platform ?? "") ? "⌘Z" : "Strg+Z";
const BAU_TASTEN = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "−", "="];

const Kappe = ({ children }: { children: React.ReactNode }) => <kbd className="tm-kappe">{children}</kbd>;
const imFeld = (e: KeyboardEvent) => {
    const f = e.target as HTMLElement | null;
    return !!f && (f.tagName === "INPUT" || f.tagName === "TEXTAREA" || f.isContentEditable);
};

/** The chat model for the team, or null when none is available. */
function teamModell(): ((system: string, nutzer: string) => Promise<string>) | null {
    if (provider.hasNoModel && provider.extern === null) return null;
    const keinDemo = { send: (): Promise<string> => Promise.reject(new Error("Kein Sprachmodell erreichbar")) };
    return (system, nutzer) => askModel(provider, keinDemo, { system, messages: [{ role: "user", content: nutzer }] }, () => {});
}

function rolle(figur: FigurName): string {
    const c = characters[figur];
    if (!c) return "";
    const ton = tones[c.recommendedTone]?.instruction ?? "";
    return [c.identity, c.stil ?? "", ton].filter(Boolean).map((t) => t + " ").join("");
}

let laufendesAudio: HTMLAudioElement | null = null;
async function sprich(figur: FigurName, text: string): Promise<void> {
    stilleSprache();
    const t = speakable(text);
    if (!t.trim()) return;
    const a = await speakAsFigure(t, figur);
    laufendesAudio = a;
    await new Promise<void>((fertig) => {
        a.onended = () => fertig();
        a.onpause = () => fertig();
        a.onerror = () => fertig();
        a.play().catch(() => fertig());
    }).finally(() => {
        if (laufendesAudio === a) laufendesAudio = null;
        freigeben(a);
    });
}
function stilleSprache(): void {
    laufendesAudio?.pause();
    laufendesAudio = null;
}

export function TeamSchicht({ engine, zustand }: { engine: InselKarte; zustand: KartenZustand | null }) {
    const held = (zustand?.held ?? null) as Held | null;
    const [wunschOffen, setWunschOffen] = useState(false);
    useEffect(() => {
        engine.beiWunschTaste = () => setWunschOffen(true);
        return () => void (engine.beiWunschTaste = () => {});
    }, [engine]);
    useEffect(() => {
        if (!held || !zustand?.heldInsel) setWunschOffen(false);
    }, [held, zustand?.heldInsel?.id]);
    return (
        <>
            {zustand?.einladung && <Einladung engine={engine} />}
            {held && zustand && (
                <>
                    <TeamFenster engine={engine} held={held} />
                    {/* An open island has its own panel; the bar would lie over it. */}
                    {!zustand.bauLive && zustand.modus !== "insel" && <InselLeiste engine={engine} zustand={zustand} wuenschen={() => setWunschOffen(true)} />}
                    {zustand.bauLive && <BauLeiste engine={engine} art={zustand.bauArt ?? "baum"} />}
                    <Minikarte engine={engine} />
                    {wunschOffen && zustand.heldInsel && <WunschFeld engine={engine} label={zustand.heldInsel.label} schliessen={() => setWunschOffen(false)} />}
                    <TeamChatTeil engine={engine} held={held} />
                </>
            )}
        </>
    );
}

function Einladung({ engine }: { engine: InselKarte }) {
    const [wahl, setWahl] = useState(false);
    useEffect(() => engine.escHaken(() => (engine.schliesseEinladung(), true)), [engine]);
    return (
        <div className="tm-einladung" role="dialog" aria-label="Team-Einladung">
            {!wahl ? (
                <>
                    <div className="tm-bilder">
                        <img src={BILD("lehrling", "winkt")} alt="" />
                        <img src={BILD("zora", "winkt")} alt="" />
                    </div>
                    <h2>Komm in unser Team!</h2>
                    <p>
                        Der <b>Ruzevozodezira</b> und <b>Zora</b> bauen hier eine Welt aus Deinen Inseln — und laden Dich ein. Ziru, die Sucherin, ist von Anfang an an Deiner Seite.
                    </p>
                    <div className="tm-reihe">
                        <button className="tm-haupt" onClick={() => setWahl(true)}>
                            ⚡ Beitreten
                        </button>
                        <button onClick={() => engine.schliesseEinladung()}>Später</button>
                    </div>
                    <p className="tm-notiz">Steuerung wie in Rurar Odo: WASD gehen, Umschalt laufen, Leertaste oder F fliegen, Klick = hingehen, B baut, Enter wünscht.</p>
                </>
            ) : (
                <>
                    <h2>Wer bist Du im Team?</h2>
                    <div className="tm-wahl">
                        {(["lehrling", "zora"] as const).map((f) => (
                            <button key={f} onClick={() => engine.beitreten(f)}>
                                <img src={BILD(f)} alt="" />
                                <b>{NAMEN[f]}</b>
                                <span>{f === "lehrling" ? "Zaubert Dir Dinge herbei und fliegt mit Plasmastiefeln." : "Packt an, trägt Notizen und Pakete von Insel zu Insel."}</span>
                            </button>
                        ))}
                    </div>
                    <p className="tm-notiz">Der andere begleitet Dich, Ziru geht an Deiner rechten Seite. Mit Tab tauschst Du später.</p>
                </>
            )}
        </div>
    );
}

function TeamFenster({ engine, held }: { engine: InselKarte; held: Held }) {
    const [steuerung, setSteuerung] = useState(true);
    useEffect(() => {
        const uhr = setTimeout(() => setSteuerung(false), 14000);
        return () => clearTimeout(uhr);
    }, []);
    const mate: Held = held === "lehrling" ? "zora" : "lehrling";
    const mitglieder: [FigurName, string][] = [
        [held, "DU"],
        [mate, "Teamkamerad"],
        ["omni", "folgt der Maus"],
    ];
    return (
        <div className="tm-fenster">
            <div className="tm-kopf">
                <b>👥 Team-Kreativ</b>
                <button title="Steuerung zeigen" aria-label="Steuerung" aria-pressed={steuerung} onClick={() => setSteuerung((s) => !s)}>
                    ?
                </button>
            </div>
            <ul className="tm-mitglieder">
                {mitglieder.map(([f, rolle]) => (
                    <li key={f} className={f === held ? "tm-du" : ""}>
                        <img src={BILD(f)} alt="" />
                        <span>{NAMEN[f]}</span>
                        <small>{rolle}</small>
                    </li>
                ))}
            </ul>
            <div className="tm-reihe">
                <button title="Helden tauschen (Tab)" onClick={() => engine.heldWechseln()}>
                    ⇄ Tauschen
                </button>
                <button title="Das Team verlassen (Esc)" onClick={() => engine.verlasseTeam()}>
                    🚪 Verlassen
                </button>
            </div>
            {steuerung && (
                <div className="tm-steuerung">
                    <p><Kappe>W A S D</Kappe> gehen · <Kappe>Umschalt</Kappe> laufen</p>
                    <p><Kappe>Leertaste</Kappe>/<Kappe>F</Kappe> fliegen · <Kappe>C</Kappe> runter</p>
                    <p>Klick hingehen · <Kappe>Q</Kappe> <Kappe>E</Kappe> Kamera drehen</p>
                    <p><Kappe>B</Kappe> bauen · <Kappe>Enter</Kappe> wünschen</p>
                    <p><Kappe>T</Kappe> Team-Chat (schreiben, sprechen, Ton)</p>
                    <p><Kappe>O</Kappe> Insel öffnen · <Kappe>V</Kappe> tanzen · <Kappe>H</Kappe> Startplatz</p>
                </div>
            )}
        </div>
    );
}

function InselLeiste({ engine, zustand, wuenschen }: { engine: InselKarte; zustand: KartenZustand; wuenschen(): void }) {
    if (zustand.heldAufHof)
        return (
            <div className="tm-insel">
                <span>
                    🏡 <b>Rurar Odo</b> — das Zuhause der drei
                </span>
                <button onClick={() => engine.oeffneHierOderHof()}>
                    <Kappe>O</Kappe> Hof betreten — das Spiel
                </button>
            </div>
        );
    const i = zustand.heldInsel;
    if (!i) return null;
    return (
        <div className="tm-insel">
            <span>
                📍 <b>{i.label}</b>
            </span>
            <button onClick={() => engine.besuche(i.id)}>
                <Kappe>O</Kappe> Öffnen — Chat, Notiz
            </button>
            <button onClick={() => engine.bauLiveUmschalten()}>
                <Kappe>B</Kappe> Bauen
            </button>
            <button onClick={wuenschen}>
                <Kappe>↵</Kappe> Wünschen
            </button>
        </div>
    );
}

function BauLeiste({ engine, art }: { engine: InselKarte; art: string }) {
    return (
        <div className="tm-bau">
            <div className="tm-arten">
                {OBJEKT_ARTEN.map((a, i) => (
                    <button key={a.art} className={a.art === art ? "tm-gewaehlt" : ""} aria-pressed={a.art === art} title={`${a.name} (${BAU_TASTEN[i]})`} onClick={() => engine.waehleBauArt(a.art)}>
                        <Kappe>{BAU_TASTEN[i]}</Kappe>
                        <span>{a.icon}</span>
                    </button>
                ))}
            </div>
            <p className="tm-hinweis">
                <b>Klick</b> setzt · <b>Mausrad</b>/<Kappe>R</Kappe> dreht · <Kappe>X</Kappe> oder <b>Rechtsklick</b> entfernt · <Kappe>{ZURUECK_TASTE}</Kappe> zurück · <Kappe>B</Kappe>/<Kappe>Esc</Kappe> fertig
            </p>
        </div>
    );
}

/** The minimap's scale: the layout's radius fills the circle, small layouts a little closer. */
export const miniMassstab = (r: number) => ((75 - 8) / Math.max(20, r)) * Math.max(1.8, 1 / Math.min(1, 40 / Math.max(20, r)));

function Minikarte({ engine }: { engine: InselKarte }) {
    const ref = useRef<HTMLCanvasElement>(null);
    useEffect(() => {
        const zeichne = () => {
            const c = ref.current;
            const g = c?.getContext("2d");
            if (!c || !g) return;
            const d = engine.minikarteDaten();
            const h = d.held;
            g.clearRect(0, 0, 150, 150);
            g.save();
            g.beginPath();
            g.arc(75, 75, 74, 0, Math.PI * 2);
            g.fillStyle = "rgba(8,10,26,0.82)";
            g.fill();
            g.clip();
            const s = miniMassstab(d.r);
            const cx = h?.x ?? 0;
            const cz = h?.z ?? 0;
            // Turned with the view: the camera's forward points up.
            const cos = Math.cos(-d.yaw);
            const sin = Math.sin(-d.yaw);
            const p = (x: number, z: number): [number, number] => {
                const dx = x - cx;
                const dz = z - cz;
                return [75 + (dx * cos - dz * sin) * s, 75 + (dx * sin + dz * cos) * s];
            };
            g.strokeStyle = "rgba(150,180,255,0.35)";
            g.lineWidth = 1.5;
            g.beginPath();
            d.spirale.forEach(([x, z], i) => (i === 0 ? g.moveTo(...p(x, z)) : g.lineTo(...p(x, z))));
            g.stroke();
            for (const i of d.inseln) {
                g.fillStyle = i.hier ? "#FFD36B" : i.gross ? "#8FD88F" : "#6FB08F";
                g.beginPath();
                g.arc(...p(i.x, i.z), Math.max(2, (i.gross ? 3.1 : 1.3) * s), 0, Math.PI * 2);
                g.fill();
            }
            for (const [q, farbe] of [
                [d.kamerad, "#7FC8FF"],
                [d.omni, "#FFE7A3"],
            ] as const) {
                if (!q) continue;
                g.fillStyle = farbe;
                g.beginPath();
                g.arc(...p(q.x, q.z), 3, 0, Math.PI * 2);
                g.fill();
            }
            if (h) {
                const [x, y] = p(h.x, h.z);
                const w = h.w - d.yaw;
                g.translate(x, y);
                g.rotate(-w + Math.PI);
                g.fillStyle = "#FFFFFF";
                g.beginPath();
                g.moveTo(0, -7);
                g.lineTo(5, 5);
                g.lineTo(0, 2);
                g.lineTo(-5, 5);
                g.closePath();
                g.fill();
            }
            g.restore();
        };
        zeichne();
        const uhr = setInterval(zeichne, 110);
        return () => clearInterval(uhr);
    }, [engine]);
    return <canvas ref={ref} className="tm-mini" width={150} height={150} aria-label="Minikarte" role="img" />;
}

function WunschFeld({ engine, label, schliessen }: { engine: InselKarte; label: string; schliessen(): void }) {
    const [text, setText] = useState("");
    const [denkt, setDenkt] = useState(false);
    const [antwort, setAntwort] = useState<WunschAntwort | null>(null);
    const [leer, setLeer] = useState(false);
    const feld = useRef<HTMLInputElement>(null);
    const wurf = useRef(0);
    useEffect(() => {
        const uhr = setTimeout(() => feld.current?.focus(), 30);
        return () => clearTimeout(uhr);
    }, []);
    const verwerfen = () => {
        wurf.current++;
        engine.verwirfVorschlag();
        schliessen();
    };
    useEffect(() => engine.escHaken(() => (verwerfen(), true)), [engine]);
    const zaubern = async () => {
        const w = text.trim();
        const kontext = engine.wunschKontext();
        if (!w || !kontext) return;
        const nr = ++wurf.current;
        setDenkt(true);
        setLeer(false);
        engine.verwirfVorschlag();
        setAntwort(null);
        engine.zauberDenkt();
        const a = await wishObjects(w, kontext.insel, kontext.vorhanden, teamModell());
        if (nr !== wurf.current) return;
        setDenkt(false);
        if (a.objekte.length === 0) return setLeer(true);
        setAntwort(a);
        engine.zeigeVorschlag(a.objekte, a.satz);
    };
    const uebernehmen = () => {
        if (engine.uebernimmVorschlag() > 0) schliessen();
    };
    useEffect(() => {
        if (!antwort) return;
        const taste = (e: KeyboardEvent) => {
            if (e.key === "Enter" && !imFeld(e) && !e.metaKey && !e.ctrlKey) {
                e.preventDefault();
                e.stopImmediatePropagation();
                uebernehmen();
            }
        };
        window.addEventListener("keydown", taste, true);
        return () => window.removeEventListener("keydown", taste, true);
    }, [antwort]);
    return (
        <div className="tm-wunsch" role="dialog" aria-label="Wünsch Dir etwas">
            <p>
                ✨ Wünsch Dir etwas für <b>{label}</b>
            </p>
            <div className="tm-reihe">
                <input
                    ref={feld}
                    value={text}
                    maxLength={300}
                    placeholder="z. B. ein gemütliches Dorf mit Lagerfeuer …"
                    onChange={(e) => setText(e.target.value)}
                    onKeyDown={(e) => {
                        if (e.key === "Enter") {
                            e.preventDefault();
                            void zaubern();
                        } else if (e.key === "Escape") {
                            e.preventDefault();
                            e.stopPropagation();
                            verwerfen();
                        }
                    }}
                />
                <button className="tm-haupt" disabled={denkt || !text.trim()} onClick={() => void zaubern()}>
                    {denkt ? "Zaubert …" : "Zaubern"}
                </button>
            </div>
            {leer && <p className="tm-notiz">Dazu fällt mir nichts ein — wünsch Dir etwas anderes.</p>}
            {antwort && (
                <div className="tm-vorschlag">
                    <p>
                        ✨ {antwort.objekte.length} Dinge zum Übernehmen · {antwort.quelle === "modell" ? "vom Sprachmodell" : "aus einfachen Regeln"}
                    </p>
                    <div className="tm-reihe">
                        <button className="tm-haupt" onClick={uebernehmen}>
                            <Kappe>↵</Kappe> Übernehmen
                        </button>
                        <button onClick={() => void zaubern()}>↻ Nochmal</button>
                        <button onClick={verwerfen}>
                            <Kappe>Esc</Kappe> Verwerfen
                        </button>
                    </div>
                    <p className="tm-notiz">{antwort.satz}</p>
                </div>
            )}
        </div>
    );
}

function TeamChatTeil({ engine, held }: { engine: InselKarte; held: Held }) {
    const sprache = useAppStore((s) => s.language);
    const [, setTakt] = useState(0);
    const [offen, setOffen] = useState(false);
    const [ton, setTon] = useState(() => localStorage.getItem(TON_SCHLUESSEL) === "1");
    const [text, setText] = useState("");
    const [aufnahme, setAufnahme] = useState<"aus" | "hoert" | "schreibt">("aus");
    const tonRef = useRef(ton);
    tonRef.current = ton;
    const feld = useRef<HTMLInputElement>(null);
    const liste = useRef<HTMLDivElement>(null);
    const rec = useRef<{ r: Recorder; uhr: ReturnType<typeof setInterval> } | null>(null);
    const chat = useMemo(
        () =>
            new TeamChat({
                modell: teamModell,
                rolle,
                sage: (f, t, s) => engine.teamSage(f, t, s),
                zeile: (f, t) => void beiZeile(f, t),
                sprich,
                stilleSprache,
                tonAn: () => tonRef.current,
                lage: () => engine.teamLage(),
            }),
        [engine],
    );
    chat.offen = offen;
    useEffect(() => {
        chat.beiAenderung = () => setTakt((n) => n + 1);
    }, [chat]);
    const tonSetzen = (an: boolean) => {
        setTon(an);
        localStorage.setItem(TON_SCHLUESSEL, an ? "1" : "0");
        if (!an) stilleSprache();
    };
    const aufnahmeAbbrechen = () => {
        const a = rec.current;
        rec.current = null;
        if (a) {
            clearInterval(a.uhr);
            a.r.cancel();
        }
        setAufnahme("aus");
    };
    // Leaving team play: the turn, the speech and a recording end.
    useEffect(
        () => () => {
            chat.abbrechen();
            aufnahmeAbbrechen();
        },
        [chat],
    );
    const oeffnen = () => {
        setOffen(true);
        chat.ungelesen = 0;
        setTimeout(() => feld.current?.focus(), 0);
    };
    useEffect(() => {
        const taste = (e: KeyboardEvent) => {
            if (imFeld(e) || e.metaKey || e.ctrlKey || e.altKey || e.repeat) return;
            if (e.key === "t" || e.key === "T") {
                e.preventDefault();
                if (offen) feld.current?.focus();
                else oeffnen();
            }
        };
        window.addEventListener("keydown", taste);
        return () => window.removeEventListener("keydown", taste);
    }, [offen]);
    useEffect(() => {
        if (!offen) return;
        return engine.escHaken(() => (setOffen(false), true));
    }, [engine, offen]);
    useEffect(() => {
        liste.current?.scrollTo({ top: liste.current.scrollHeight });
    });
    const senden = (t: string) => {
        if (!t.trim()) return;
        setText("");
        void chat.sende(t);
    };
    const mikrofon = async () => {
        if (rec.current) {
            // A click during the recording stops it at once.
            return beenden();
        }
        if (!ton) tonSetzen(true);
        let r: Recorder;
        try {
            r = await startRecorder();
        } catch (e) {
            console.error("Team-Chat: Mikrofon nicht verfügbar", e);
            return;
        }
        const beginn = performance.now();
        let gehoert = false;
        let still = 0;
        const uhr = setInterval(() => {
            if (fensterStimme.spricht) {
                gehoert = true;
                still = performance.now();
            } else if (gehoert && performance.now() - still >= 1500) void beenden();
            else if (!gehoert && performance.now() - beginn >= 15000) aufnahmeAbbrechen();
        }, 120);
        rec.current = { r, uhr };
        setAufnahme("hoert");
    };
    async function beenden() {
        const a = rec.current;
        if (!a) return;
        rec.current = null;
        clearInterval(a.uhr);
        const proben = a.r.stop();
        setAufnahme("schreibt");
        try {
            const t = (await invoke("transcribe_audio", { pcmBase64: samplesToBase64(proben), lang: sprache })).trim();
            if (t) senden(t);
        } catch (e) {
            console.error("Team-Chat: Spracherkennung fehlgeschlagen", e);
        } finally {
            setAufnahme("aus");
        }
    }
    const wer = chat.spricht ?? chat.denkt ?? (held === "lehrling" ? "zora" : "lehrling");
    const status = aufnahme === "hoert" ? "Ich höre zu …" : chat.spricht ? `${NAMEN[chat.spricht]} spricht` : chat.denkt ? `${NAMEN[chat.denkt]} überlegt …` : "Bereit";
    if (!offen)
        return (
            <button className="tm-chatknopf" title="Team-Chat öffnen (T)" onClick={oeffnen}>
                💬 Team-Chat <Kappe>T</Kappe>
                {chat.ungelesen > 0 && (
                    <span className="tm-zahl" aria-label={`${chat.ungelesen} neue Nachrichten`}>
                        {chat.ungelesen}
                    </span>
                )}
            </button>
        );
    return (
        <div className="tm-chat" role="dialog" aria-label="Team-Chat">
            <div className="tm-kopf">
                <span>
                    💬 <b>Team-Chat</b>
                </span>
                <button title={ton ? "Ton aus: Antworten nur lesen" : "Ton an: Die Figuren sprechen mit ihren Stimmen"} aria-pressed={ton} onClick={() => tonSetzen(!ton)}>
                    {ton ? "🔊 Ton an" : "🔇 Ton aus"}
                </button>
                <button title="Schließen (Esc)" aria-label="Team-Chat schließen" onClick={() => setOffen(false)}>
                    ✕
                </button>
            </div>
            {(ton || aufnahme === "hoert") && (
                <div className="tm-kugel">
                    <div className="tm-kugelbild">
                        <SprechKugel figur={wer} />
                        <img src={BILD(wer)} alt="" />
                    </div>
                    <span role="status">{status}</span>
                </div>
            )}
            <div className="tm-liste" ref={liste}>
                {chat.zeilen.length === 0 && <p className="tm-notiz">Schreib dem Team: „Was bauen wir?“, „Zora, trag …“, „Ziru, wo ist …?“ — Der Teamkamerad antwortet.</p>}
                {chat.zeilen.map((z, i) => {
                    const f: FigurName = z.von === "du" ? held : z.von;
                    return (
                        <div key={i} className={`tm-zeile${z.von === "du" ? " tm-ich" : ""}`}>
                            <img src={BILD(f)} alt="" />
                            <div>
                                <b>{z.von === "du" ? "Du" : NAMEN[z.von]}</b>
                                <p>{z.text}</p>
                            </div>
                        </div>
                    );
                })}
                {chat.denkt && (
                    <div className="tm-zeile tm-denkt">
                        <img src={BILD(chat.denkt)} alt="" />
                        <div>
                            <b>{NAMEN[chat.denkt]}</b>
                            <p>schreibt …</p>
                        </div>
                    </div>
                )}
            </div>
            {chat.regelnBenutzt && <p className="tm-notiz">Kein Sprachmodell erreichbar — das Team antwortet mit einfachen Regeln.</p>}
            <div className="tm-eingabe">
                <button
                    title={aufnahme === "hoert" ? "Fertig — senden" : "Sprechen (ein Klick, am Ende 1,5 s still sein)"}
                    aria-pressed={aufnahme === "hoert"}
                    disabled={aufnahme === "schreibt"}
                    onClick={() => void mikrofon()}
                >
                    {aufnahme === "schreibt" ? "…" : "🎤"}
                </button>
                <input
                    ref={feld}
                    value={text}
                    maxLength={300}
                    placeholder={aufnahme === "hoert" ? "Ich höre zu …" : "Schreib dem Team …"}
                    onChange={(e) => setText(e.target.value)}
                    onKeyDown={(e) => {
                        if (e.key === "Enter") {
                            e.preventDefault();
                            senden(text);
                        } else if (e.key === "Escape") {
                            e.preventDefault();
                            setOffen(false);
                        }
                    }}
                />
                <button title="Senden" aria-label="Senden" onClick={() => senden(text)}>
                    ➤
                </button>
            </div>
        </div>
    );
}
