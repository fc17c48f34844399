// The mini map: every item as a small rectangle and the visible part of the board; a click goes there.
import { aufKarte, karte, KARTE_B, KARTE_H, vonKarte, type Rechteck } from "./kamera";
import type { Item } from "./elemente";

export function Minikarte({ items, inhalt, sicht, titel, onZiel }: { items: readonly Item[]; inhalt: Rechteck | null; sicht: Rechteck; titel: string; onZiel: (p: { x: number; y: number }) => void }) {
    const k = karte(inhalt, sicht);
    const s = aufKarte(k, sicht, 4);
    return (
        <svg
            className="wb-karte-mini"
            width={KARTE_B}
            height={KARTE_H}
            onPointerDown={(e) => {
                e.stopPropagation();
                const r = e.currentTarget.getBoundingClientRect();
                onZiel(vonKarte(k, e.clientX - r.left, e.clientY - r.top));
            }}
        >
            <title>{titel}</title>
            {items.map((i) => {
                const r = aufKarte(k, i, 2);
                return <rect key={i.id} className={`mini-${i.kind}`} x={r.x} y={r.y} width={r.w} height={r.h} rx={1} />;
            })}
            <rect className="mini-sicht" x={s.x} y={s.y} width={s.w} height={s.h} rx={2} />
        </svg>
    );
}
