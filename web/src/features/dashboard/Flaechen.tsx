// The dashboard's surfaces: the areas as nested rectangles sized by their use.
import { useMemo } from "react";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { tooltip, useGroesse } from "./Mindmap";
import { baumBauen, flaechenLayout, LEER } from "./modell";
import type { AnsichtProps } from "./Raster";

export function Flaechen({ bereiche, zahlen, oeffnen }: AnsichtProps) {
    const t = useTranslate();
    const orbitPath = useAppStore((s) => s.orbitPath);
    const [ref, g] = useGroesse<HTMLDivElement>();
    const wald = useMemo(() => baumBauen(bereiche), [bereiche]);
    const felder = useMemo(() => flaechenLayout(wald, { x: 0, y: 0, b: g.b, h: g.h }, (id) => zahlen.get(id)?.n ?? 0), [wald, zahlen, g.b, g.h]);
    const hier = orbitPath[orbitPath.length - 1];
    return (
        <div className="tm-wurzel" ref={ref}>
            {felder
                .filter((f) => f.r.b >= 4 && f.r.h >= 4)
                .map((f) => {
                    const n = f.k.node;
                    const z = zahlen.get(n.id) ?? LEER;
                    const icon = n.icon as string;
                    const klasse = ["tm-feld", `tiefe-${Math.min(3, f.tiefe)}`, hier === n.id ? "hier" : orbitPath.includes(n.id) ? "weg" : "", f.mitKindern ? "mit-kindern" : ""]
                        .filter(Boolean)
                        .join(" ");
                    const zeigtName = f.r.b > 46 && f.r.h > 16;
                    const zeigtZahl = !f.mitKindern && z.n > 0 && f.r.b > 90 && f.r.h > 34;
                    const schrift = f.mitKindern ? 11.5 : Math.min(15, Math.max(10, f.r.b / 9));
                    return (
                        <button
                            key={n.id}
                            className={klasse}
                            data-id={n.id}
                            title={tooltip(t, n.label, z, f.k.kinder.length)}
                            style={
                                {
                                    left: f.r.x,
                                    top: f.r.y,
                                    width: f.r.b,
                                    height: f.r.h,
                                    "--feld-ton": f.farbton,
                                    fontSize: schrift,
                                } as React.CSSProperties
                            }
                            onClick={(e) => {
                                e.stopPropagation();
                                oeffnen(n.id);
                            }}
                        >
                            {zeigtName && (
                                <span className="tm-name">
                                    {icon !== "•" && icon !== "·" && `${icon} `}
                                    {n.label}
                                    {zeigtZahl && <span className="tm-zahl">{t("db.nachrichten", { n: z.n })}</span>}
                                </span>
                            )}
                        </button>
                    );
                })}
        </div>
    );
}
