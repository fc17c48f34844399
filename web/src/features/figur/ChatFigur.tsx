// The companion beside the chat: a button with its pose picture that arrow keys and dragging move, and that
// runs around the window when clicked ("Fang mich!") until it is caught or falls asleep.
import { useEffect, useRef, useState, type CSSProperties } from "react";
import { createPortal } from "react-dom";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import {
    HEBEN_AB_PX,
    LAUF_MAX_MS,
    laufSchritt,
    laufStart,
    SCHLAF_MS,
    SCHRITT_PX,
    STILL_LAUF,
    type Lauf,
} from "./chatFigurLauf";
import { hatPosenBild, useKatalog } from "./katalog";
import { posenBildUrl } from "./OverlayFigur";
import { ownFigure, posePicture } from "../eigeneFiguren/register";
import { Silhouette } from "./Silhouette";
import { ist3D } from "./bewegungen";
import { Figur3DPlatz } from "./Figur3DPlatz";

const wenigerBewegung = () => window.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false;

type Zustand = { art: "ruhe" } | { art: "laeuft" } | { art: "schlaeft" };

export function ChatFigur({ pose }: { pose: string }) {
    const t = useTranslate();
    const companion = useAppStore((s) => s.companion);
    useKatalog();
    const [versatz, setVersatz] = useState({ x: 0, y: 0 });
    const [frei, setFrei] = useState<{ x: number; y: number } | null>(null);
    const [zustand, setZustand] = useState<Zustand>({ art: "ruhe" });
    const [lauf, setLauf] = useState<Lauf | null>(null);
    const [fokus, setFokus] = useState(false);
    const knopf = useRef<HTMLButtonElement>(null);
    const schlafTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

    const einschlafen = () => {
        setLauf(null);
        setZustand({ art: "schlaeft" });
        if (schlafTimer.current) clearTimeout(schlafTimer.current);
        schlafTimer.current = setTimeout(() => setZustand({ art: "ruhe" }), SCHLAF_MS);
    };

    useEffect(() => () => void (schlafTimer.current && clearTimeout(schlafTimer.current)), []);

    // The run: moves every animation frame, ends at a press anywhere or after 24 s.
    useEffect(() => {
        if (zustand.art !== "laeuft") return;
        const still = wenigerBewegung();
        let raf = 0;
        let letzt = performance.now();
        const schritt = (jetzt: number) => {
            const dt = Math.min(0.1, (jetzt - letzt) / 1000);
            letzt = jetzt;
            setLauf((l) => (l ? laufSchritt(l, dt, window.innerWidth, window.innerHeight) : l));
            raf = requestAnimationFrame(schritt);
        };
        if (!still) raf = requestAnimationFrame(schritt);
        const ende = setTimeout(einschlafen, LAUF_MAX_MS);
        const druck = () => einschlafen();
        // NB: registered after the click that started the run has finished.
        const warten = setTimeout(() => document.addEventListener("pointerdown", druck, true), 0);
        return () => {
            cancelAnimationFrame(raf);
            clearTimeout(ende);
            clearTimeout(warten);
            document.removeEventListener("pointerdown", druck, true);
        };
    }, [zustand.art]);

    const laufen = () => {
        if (zustand.art !== "ruhe") return;
        setLauf(wenigerBewegung() ? { ...STILL_LAUF, vx: 0, vy: 0 } : laufStart(window.innerWidth, window.innerHeight));
        setZustand({ art: "laeuft" });
    };

    const druecken = (e: React.PointerEvent<HTMLButtonElement>) => {
        if (e.button !== 0 || zustand.art === "laeuft") return;
        const start = { x: e.clientX, y: e.clientY };
        const box = knopf.current!.getBoundingClientRect();
        const griff = { x: e.clientX - box.left, y: e.clientY - box.top };
        let weitester = 0;
        const bewegen = (m: PointerEvent) => {
            weitester = Math.max(weitester, Math.abs(m.clientX - start.x) + Math.abs(m.clientY - start.y));
            if (weitester >= HEBEN_AB_PX) setFrei({ x: m.clientX - griff.x, y: m.clientY - griff.y });
        };
        const los = () => {
            window.removeEventListener("pointermove", bewegen);
            window.removeEventListener("pointerup", los);
            if (weitester < HEBEN_AB_PX) laufen();
        };
        window.addEventListener("pointermove", bewegen);
        window.addEventListener("pointerup", los);
    };

    const taste = (e: React.KeyboardEvent) => {
        const r: Record<string, [number, number]> = { ArrowUp: [0, -1], ArrowDown: [0, 1], ArrowLeft: [-1, 0], ArrowRight: [1, 0] };
        const d = r[e.key];
        if (!d) return;
        e.preventDefault();
        e.stopPropagation();
        if (zustand.art === "laeuft") einschlafen();
        if (frei) setFrei({ x: frei.x + d[0] * SCHRITT_PX, y: frei.y + d[1] * SCHRITT_PX });
        else setVersatz((v) => ({ x: v.x + d[0] * SCHRITT_PX, y: v.y + d[1] * SCHRITT_PX }));
    };

    const zeigt = zustand.art === "laeuft" ? "laeuft" : zustand.art === "schlaeft" ? "schlafen" : pose;
    const stil: CSSProperties =
        zustand.art === "laeuft" && lauf
            ? { position: "fixed", left: lauf.x, top: lauf.y }
            : frei
              ? { position: "fixed", left: frei.x, top: frei.y }
              : { transform: `translate(${versatz.x}px, ${versatz.y}px)` };
    const bild = ownFigure(companion) ? (
        <img className={`figur-bild pose eigen${zeigt === "laeuft" ? " running" : ""}`} src={posePicture(companion, zeigt)} data-figur={companion} alt="" draggable={false} />
    ) : hatPosenBild(companion, zeigt) ? (
        <img className={`figur-bild pose ${zeigt === "laeuft" ? "running" : ""}`.trim()} src={posenBildUrl(companion, zeigt)} alt="" draggable={false} />
    ) : (
        <Silhouette figur={companion} />
    );
    const linksHin = zustand.art === "laeuft" && lauf !== null && lauf.vx < 0;
    const figur = (
        <div className={`chatfigur ${zustand.art}`} style={stil}>
            {zustand.art === "laeuft" && <span className="chatfigur-ruf">{t("ui.catchMe")}</span>}
            <button
                ref={knopf}
                title={t("ui.moveHint")}
                aria-label={`${companion} versetzen — Pfeiltasten oder ziehen`}
                data-pose={zeigt}
                style={linksHin ? { transform: "scaleX(-1)" } : undefined}
                onPointerDown={druecken}
                onKeyDown={taste}
                onFocus={() => setFokus(true)}
                onBlur={() => setFokus(false)}
            >
                {ist3D(companion) ? (
                    <Figur3DPlatz figur={companion} pose={zeigt} ersatz={bild} />
                ) : (
                    bild
                )}
            </button>
            {fokus && zustand.art === "ruhe" && <span className="chatfigur-hinweis">{t("ui.arrowsMove")}</span>}
        </div>
    );
    // Lifted out or running, it lives at page coordinates, outside the chat's own box.
    return zustand.art === "laeuft" || frei ? createPortal(figur, document.body) : figur;
}
