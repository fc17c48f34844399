// The last step: the companion on the start island with the picks made so far, to be dragged about and
// talked to. The trial chat speaks with the persona built from the answers and keeps nothing.
import { useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from "react";
import { Kontrollreihe } from "../steuerung/Kontrollreihe";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { buildPersonaPrompt, displayName } from "../chat/persona";
import { provider } from "../chat/provider";
import { GEHEN_ENDE_MS } from "../fenster/steuerung";
import { hatBewegung } from "../figur/bewegungen";
import { FigurBild } from "../figur/OverlayFigur";
import { translateListItem } from "../../shared/texte/sprachen";
import { auswahlChips, type Antworten } from "./antworten";
import { ProbeBegleiter, ProbeKarte, startMass } from "./BegleiterProbe";

export const ZIEH_X = 300;
export const ZIEH_Y = 120;

const klemmen = (v: number, m: number) => Math.max(-m, Math.min(m, v));

interface Zeile {
    rolle: "user" | "assistant";
    text: string;
}

function ProbeChat({ a }: { a: Antworten }) {
    const t = useTranslate();
    const language = useAppStore((s) => s.language);
    const name = displayName(a.companion);
    const [zeilen, setZeilen] = useState<Zeile[]>([]);
    const [text, setText] = useState("");
    const [denkt, setDenkt] = useState(false);
    const senden = async () => {
        const frage = text.trim();
        if (!frage || denkt) return;
        setText("");
        const verlauf: Zeile[] = [...zeilen, { rolle: "user", text: frage }];
        setZeilen([...verlauf, { rolle: "assistant", text: "" }]);
        setDenkt(true);
        const system = buildPersonaPrompt({ ...a, language });
        let antwort = "";
        try {
            await provider.send({ system, messages: verlauf.map((z) => ({ role: z.rolle, content: z.text })) }, (stueck) => {
                antwort += stueck;
                setZeilen([...verlauf, { rolle: "assistant", text: antwort }]);
            });
        } catch {
            setZeilen([...verlauf, { rolle: "assistant", text: t("demo.a1") }]);
        } finally {
            setDenkt(false);
        }
    };
    return (
        <div className="ob-probechat">
            <div className="ob-probechat-verlauf">
                {zeilen.map((z, i) => (
                    <p key={i} className={`ob-zeile ${z.rolle}`}>
                        {z.text || "…"}
                    </p>
                ))}
            </div>
            <form
                onSubmit={(e) => {
                    e.preventDefault();
                    void senden();
                }}
            >
                <input value={text} placeholder={t("ob.tryPh", { name })} onChange={(e) => setText(e.target.value)} />
                <button className="haupt" type="submit" disabled={!text.trim() || denkt}>
                    {t("ob.tryIt")}
                </button>
            </form>
        </div>
    );
}

export const PAD_SCHRITT_INSEL = 44;
export const WINKEN_MS = 3000;
/** How long the island's figure holds a pose chosen from the actions tile. */
export const AKTION_INSEL_MS = 6000;

export function SchrittInsel({ a, zurueck, fertig, waehlen }: { a: Antworten; zurueck: () => void; fertig: () => void; waehlen?: (id: string) => void }) {
    const t = useTranslate();
    const language = useAppStore((s) => s.language);
    const name = displayName(a.companion);
    const [lage, setLage] = useState({ x: 0, y: 0 });
    const [winkt, setWinkt] = useState(false);
    const [probiert, setProbiert] = useState(false);
    const winkUhr = useRef<ReturnType<typeof setTimeout> | null>(null);
    const [aktion, setAktion] = useState<string | null>(null);
    const aktionUhr = useRef<ReturnType<typeof setTimeout> | null>(null);
    useEffect(
        () => () => {
            if (winkUhr.current) clearTimeout(winkUhr.current);
            if (aktionUhr.current) clearTimeout(aktionUhr.current);
        },
        [],
    );
    // An entry of the actions tile: the island's figure shows that pose for six seconds.
    const aktionZeigen = (pose: string) => {
        setAktion(pose);
        if (aktionUhr.current) clearTimeout(aktionUhr.current);
        aktionUhr.current = setTimeout(() => setAktion(null), AKTION_INSEL_MS);
    };
    // A pick on the island's dock also waves for three seconds.
    const figurNehmen = (id: string) => {
        waehlen?.(id);
        setAktion(null);
        setWinkt(true);
        if (winkUhr.current) clearTimeout(winkUhr.current);
        winkUhr.current = setTimeout(() => setWinkt(false), WINKEN_MS);
    };
    // A pad step walks the figure (upwards and downwards in its own motion where it has one, looking left when
    // it goes left) until 700 ms after the last step; a pose from the actions tile is left alone.
    const [geht, setGeht] = useState<{ pose: string; links: boolean } | null>(null);
    const gehUhr = useRef<ReturnType<typeof setTimeout> | null>(null);
    useEffect(
        () => () => {
            if (gehUhr.current) clearTimeout(gehUhr.current);
        },
        [],
    );
    const schieben = (dx: number, dy: number) => {
        setLage((l) => ({ x: klemmen(l.x + dx * PAD_SCHRITT_INSEL, ZIEH_X), y: klemmen(l.y + dy * PAD_SCHRITT_INSEL, ZIEH_Y) }));
        if (aktion !== null) return;
        const gewuenscht = dy < 0 ? "gehen-hoch" : dy > 0 ? "gehen-runter" : "gehen";
        setGeht({ pose: hatBewegung(a.companion, gewuenscht) ? gewuenscht : "gehen", links: dx < 0 });
        if (gehUhr.current) clearTimeout(gehUhr.current);
        gehUhr.current = setTimeout(() => setGeht(null), GEHEN_ENDE_MS);
    };
    const pose = aktion ?? geht?.pose ?? (winkt ? "winkt" : "steht");
    // The pad's centre toggles the companion trial: the island figure turns into the small companion, which
    // first flies from where it stood to the pointer.
    const [probe, setProbe] = useState<{ start?: { x: number; y: number }; maus?: { x: number; y: number } } | null>(null);
    const [probeMass, setProbeMass] = useState(startMass);
    const zeiger = useRef<{ x: number; y: number } | null>(null);
    const figurBox = useRef<HTMLDivElement>(null);
    const begleiterProbieren = () => {
        setProbiert(true);
        if (probe) return setProbe(null);
        const r = figurBox.current?.getBoundingClientRect();
        setProbe({
            ...(r && r.width > 0 ? { start: { x: r.left + r.width / 2, y: r.bottom } } : {}),
            ...(zeiger.current ? { maus: zeiger.current } : {}),
        });
    };
    const start = useRef<{ x: number; y: number; lx: number; ly: number } | null>(null);
    const chips = auswahlChips(a);
    const druecken = (e: ReactPointerEvent<HTMLDivElement>) => {
        e.currentTarget.setPointerCapture(e.pointerId);
        start.current = { x: e.clientX, y: e.clientY, lx: lage.x, ly: lage.y };
    };
    const bewegen = (e: ReactPointerEvent<HTMLDivElement>) => {
        const s = start.current;
        if (!s) return;
        setLage({ x: klemmen(s.lx + e.clientX - s.x, ZIEH_X), y: klemmen(s.ly + e.clientY - s.y, ZIEH_Y) });
    };
    return (
        <section className="ob-schritt insel" onPointerDownCapture={(e) => (zeiger.current = { x: e.clientX, y: e.clientY })}>
            <div className="ob-insel-buehne">
                <img className="ob-insel-bild" src="/assets/worlds/startinsel.png" alt="" draggable={false} />
                <div className="ob-insel-text">
                    <h1>{t("ob.island", { name })}</h1>
                    <p className="ob-unter">{t("ob.islandSub", { name })}</p>
                </div>
                <div
                    ref={figurBox}
                    className={geht?.links ? "ob-insel-figur blick-links" : "ob-insel-figur"}
                    data-pose={pose}
                    hidden={probe !== null}
                    style={{ transform: `translate(${lage.x}px, ${lage.y}px)` }}
                    onPointerDown={druecken}
                    onPointerMove={bewegen}
                    onPointerUp={() => (start.current = null)}
                    onPointerCancel={() => (start.current = null)}
                >
                    <FigurBild figur={a.companion} pose={pose} />
                </div>
                <Kontrollreihe
                    ort="onboarding"
                    onPick={figurNehmen}
                    onAction={aktionZeigen}
                    onMove={schieben}
                    onCenter={begleiterProbieren}
                    centerTitel={t("ob.miniTry", { name })}
                    {...(probiert ? {} : { hinweis: t("ob.miniHinweis", { name }) })}
                />
            </div>
            {probe && <ProbeKarte onMass={setProbeMass} onZurueck={() => setProbe(null)} />}
            <div className="ob-insel-seite" hidden={probe !== null}>
                <p className="ob-fuer">{t("ob.forYou", { name: a.name.trim() || "…" })}</p>
                <div className="ob-chips">
                    {chips.map((l) => (
                        <span key={l} className="ob-chip aktiv">
                            {translateListItem(language, a.support.includes(l) ? "sup" : "int", l)}
                        </span>
                    ))}
                    <span className="ob-chip">{t("ob.toneIs", { tone: t(`tone.${a.tone}`) })}</span>
                </div>
                <ProbeChat a={a} />
            </div>
            {probe && <ProbeBegleiter mass={probeMass} {...(probe.start ? { start: probe.start } : {})} {...(probe.maus ? { mausStart: probe.maus } : {})} onEnde={() => setProbe(null)} />}
            <div className="ob-fuss">
                <button onClick={zurueck}>{t("common.back")}</button>
                <button className="haupt" onClick={fertig}>
                    {t("ob.create", { name })}
                </button>
            </div>
        </section>
    );
}
