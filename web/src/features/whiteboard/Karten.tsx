// What the board draws: notes, picture and media cards, drawings and the lines between things. The canvas
// handles every press; the cards only say what was hit through their data attributes.
import { memo, useState } from "react";
import { convertFileSrc } from "../../bridge";
import { useTranslate } from "../../shared/texte/useTranslate";
import type { BoardImage, BoardMedia, Drawing, Note } from "../daten/inhalte";
import { NOTIZ_FARBEN } from "./elemente";

interface KartenProps {
    gewaehlt: boolean;
    lesend: boolean;
}

const lage = (r: { x: number; y: number; w: number; h: number; z: number }) => ({ left: r.x, top: r.y, width: r.w, height: r.h, zIndex: r.z });

export const NotizKarte = memo(function NotizKarte({
    note,
    gewaehlt,
    lesend,
    bearbeitet,
    onTippen,
    onFertig,
    onFarbe,
    onLoeschen,
}: KartenProps & {
    note: Note;
    bearbeitet: boolean;
    onTippen: (id: string, text: string) => void;
    onFertig: () => void;
    onFarbe: (id: string, farbe: string) => void;
    onLoeschen: (id: string) => void;
}) {
    const t = useTranslate();
    return (
        <div className={`wb-karte wb-notiz farbe-${note.color}${gewaehlt ? " gewaehlt" : ""}`} data-wb-id={note.id} style={lage(note)}>
            {!lesend && (
                <div className="wb-notiz-kopf">
                    {NOTIZ_FARBEN.map((f) => (
                        <button
                            key={f}
                            data-wb-knopf=""
                            className={`wb-punkt farbe-${f}${note.color === f ? " an" : ""}`}
                            title={t(`wb.col.${f}`)}
                            aria-label={t(`wb.col.${f}`)}
                            onClick={() => onFarbe(note.id, f)}
                        />
                    ))}
                    <button data-wb-knopf="" className="wb-x" title={t("wb.deleteNote")} aria-label={t("wb.deleteNote")} onClick={() => onLoeschen(note.id)}>
                        ×
                    </button>
                </div>
            )}
            {bearbeitet ? (
                <textarea
                    className="wb-notiz-feld"
                    autoFocus
                    placeholder={t("wb.notePlaceholder")}
                    value={note.text}
                    onChange={(e) => onTippen(note.id, e.target.value)}
                    onBlur={onFertig}
                    onFocus={(e) => e.currentTarget.setSelectionRange(e.currentTarget.value.length, e.currentTarget.value.length)}
                />
            ) : (
                <div className="wb-notiz-text">{note.text || (lesend ? "…" : "")}</div>
            )}
            {!lesend && <div className="wb-griff" data-wb-griff="" />}
        </div>
    );
});

export const BildKarte = memo(function BildKarte({ bild, gewaehlt, lesend, onLoeschen }: KartenProps & { bild: BoardImage; onLoeschen: (id: string) => void }) {
    const t = useTranslate();
    return (
        <div className={`wb-karte wb-bild${gewaehlt ? " gewaehlt" : ""}`} data-wb-id={bild.id} style={lage(bild)}>
            <img alt="" draggable={false} src={convertFileSrc(bild.path)} />
            {!lesend && (
                <>
                    <button data-wb-knopf="" className="wb-x" title={t("ui.removeImage")} aria-label={t("ui.removeImage")} onClick={() => onLoeschen(bild.id)}>
                        ×
                    </button>
                    <div className="wb-griff" data-wb-griff="" />
                </>
            )}
        </div>
    );
});

export const MedienKarte = memo(function MedienKarte({
    medium,
    gewaehlt,
    lesend,
    onLoeschen,
    onCover,
}: KartenProps & { medium: BoardMedia; onLoeschen: (id: string) => void; onCover?: (m: BoardMedia) => Promise<void> }) {
    const t = useTranslate();
    const ton = medium.mediaType === "audio";
    const [malt, setMalt] = useState(false);
    const malen = async () => {
        if (!onCover || malt) return;
        setMalt(true);
        await onCover(medium);
        setMalt(false);
    };
    return (
        <div className={`wb-karte wb-medium${ton ? " ton" : " video"}${gewaehlt ? " gewaehlt" : ""}`} data-wb-id={medium.id} style={lage(medium)}>
            <div className="wb-medium-kopf">
                {medium.coverPath ? <img alt="" draggable={false} src={convertFileSrc(medium.coverPath)} /> : <span aria-hidden="true">{ton ? "🎵" : "🎬"}</span>}
                <span className="wb-medium-titel">{medium.title}</span>
                {!lesend && ton && !medium.coverPath && onCover && (
                    <button data-wb-knopf="" className="wb-cover-knopf" disabled={malt} title={t("wb.paintCover")} onClick={() => void malen()}>
                        {malt ? t("wb.coverBusy") : `🎨 ${t("wb.paintCover")}`}
                    </button>
                )}
            </div>
            {!lesend &&
                (ton ? (
                    <audio data-wb-knopf="" controls preload="none" src={convertFileSrc(medium.path)} />
                ) : (
                    <video data-wb-knopf="" controls preload="metadata" poster={medium.coverPath ? convertFileSrc(medium.coverPath) : undefined} src={convertFileSrc(medium.path)} />
                ))}
            {!lesend && (
                <>
                    <button data-wb-knopf="" className="wb-x" title={t("ui.removeMedia")} aria-label={t("ui.removeMedia")} onClick={() => onLoeschen(medium.id)}>
                        ×
                    </button>
                    <div className="wb-griff" data-wb-griff="" />
                </>
            )}
        </div>
    );
});

/** A drawing: its natural box scaled onto the placement; a wide transparent line makes it easy to hit. */
export const Zeichnung = memo(function Zeichnung({ d, gewaehlt, scale }: { d: Drawing; gewaehlt: boolean; scale: number }) {
    const punkte = d.points.map((p) => `${p[0]},${p[1]}`).join(" ");
    const sx = d.w / d.naturalW;
    const sy = d.h / d.naturalH;
    const treffer = Math.max(d.strokeWidth, 16) / Math.max(scale, 0.05);
    const rand = treffer / 2 + d.strokeWidth;
    return (
        <svg
            className={`wb-zeichnung${gewaehlt ? " gewaehlt" : ""}`}
            style={{ left: d.x - rand, top: d.y - rand, zIndex: d.z }}
            width={d.w + 2 * rand}
            height={d.h + 2 * rand}
        >
            <g transform={`translate(${rand} ${rand}) scale(${sx} ${sy}) translate(${-d.originX} ${-d.originY})`}>
                <polyline className="wb-strich-treffer" data-wb-id={d.id} points={punkte} strokeWidth={treffer / Math.max(sx, sy, 0.0001)} />
                <polyline className="wb-strich" points={punkte} stroke={d.color} strokeWidth={d.strokeWidth} />
            </g>
        </svg>
    );
});
