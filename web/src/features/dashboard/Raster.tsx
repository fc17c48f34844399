// The dashboard's grid of areas, newest message first, and the detail panel of one area.
import { useAppStore } from "../../store/appStore";
import type { OrbitNode } from "../../store/types";
import { useTranslate } from "../../shared/texte/useTranslate";
import { FARBEN } from "../orbit/baum";
import { BildDatei } from "../galerie/BildDatei";
import { weltPfad } from "../galerie/eintraege";
import { alterText, kuerzen, LEER, pfadText, pfadVon, type BereichZahlen } from "./modell";

export interface AnsichtProps {
    nodes: OrbitNode[];
    bereiche: OrbitNode[];
    zahlen: Map<string, BereichZahlen>;
    oeffnen: (id: string) => void;
}

const farbe = (n: OrbitNode): string => FARBEN[n.color as string] ?? (n.color as string) ?? FARBEN.blue!;

export function BereichBild({ node, zahl }: { node: OrbitNode; zahl: BereichZahlen }) {
    const cover = node.coverPath as string | null;
    const welt = node.world as string | null;
    if (cover) return <BildDatei eintrag={{ id: cover, path: cover }} icon={node.icon as string} className="db-bild" />;
    if (welt) return <img className="db-bild" alt="" src={weltPfad(welt)} />;
    if (zahl.bilder[0]) return <BildDatei eintrag={{ id: zahl.bilder[0].path, path: zahl.bilder[0].path }} icon={node.icon as string} className="db-bild" />;
    return <span className="db-icon">{node.icon as string}</span>;
}

export function Raster({ nodes, bereiche, zahlen, oeffnen, detail, setDetail }: AnsichtProps & { detail: string | null; setDetail: (id: string | null) => void }) {
    const t = useTranslate();
    const pfad = useAppStore((s) => s.orbitPath);
    const jetzt = Date.now();
    const z = (id: string) => zahlen.get(id) ?? LEER;
    const sortiert = [...bereiche].sort((a, b) => z(b.id).zuletzt - z(a.id).zuletzt);
    const detailKnoten = detail ? nodes.find((n) => n.id === detail) : undefined;
    return (
        <div className="db-raster-platz">
            <div className="db-raster">
                {sortiert.map((n) => {
                    const zahl = z(n.id);
                    const weg = pfadVon(nodes, n.id);
                    const eltern = weg.slice(0, -1);
                    const hier = pfad[pfad.length - 1] === n.id;
                    const aufWeg = !hier && pfad.includes(n.id);
                    return (
                        <article
                            key={n.id}
                            className={`db-karte${hier ? " hier" : ""}${aufWeg ? " weg" : ""}`}
                            style={{ "--karte-farbe": farbe(n) } as React.CSSProperties}
                            data-id={n.id}
                        >
                            <button className="db-karte-bild" onClick={() => oeffnen(n.id)} aria-label={n.label}>
                                <BereichBild node={n} zahl={zahl} />
                            </button>
                            <button
                                className={`db-info${detail === n.id ? " an" : ""}`}
                                aria-label={t("db.infoZu", { label: n.label })}
                                title={t("db.kurzbeschreibung")}
                                onClick={() => setDetail(detail === n.id ? null : n.id)}
                            >
                                i
                            </button>
                            <h3>{n.label}</h3>
                            {n.parentId && n.parentId !== "n-inseln" && eltern.length > 0 && <p className="db-pfad">{pfadText(eltern)}</p>}
                            <p className="db-zahlen">
                                {t("db.nachrKurz", { n: zahl.n })}
                                {zahl.bilderZahl > 0 && ` · ${t("db.bilderKurz", { n: zahl.bilderZahl })}`}
                            </p>
                            <p className="db-alter">{alterText(zahl.zuletzt, jetzt)}</p>
                        </article>
                    );
                })}
            </div>
            {detailKnoten && <Detail nodes={nodes} node={detailKnoten} zahl={z(detailKnoten.id)} oeffnen={oeffnen} zu={() => setDetail(null)} />}
        </div>
    );
}

function Detail({ nodes, node, zahl, oeffnen, zu }: { nodes: OrbitNode[]; node: OrbitNode; zahl: BereichZahlen; oeffnen: (id: string) => void; zu: () => void }) {
    const t = useTranslate();
    const unter = nodes.filter((n) => n.parentId === node.id && n.type !== "add").length;
    return (
        <aside className="db-detail" aria-label={t("db.infoZu", { label: node.label })}>
            <button className="db-detail-zu" aria-label={t("db.infoSchliessen")} title={t("db.infoSchliessen")} onClick={zu}>
                ✕
            </button>
            <p className="db-pfad">{pfadText(pfadVon(nodes, node.id))}</p>
            <h2>
                <span className="db-icon klein">{node.icon as string}</span> {node.label}
            </h2>
            <p className="db-zahlen">
                {zahl.n > 0 ? t("db.detailZahlen", { n: zahl.n, b: zahl.bilderZahl, alter: alterText(zahl.zuletzt, Date.now()) }) : t("db.keineDaten")}
                {unter > 0 && ` · ${t("db.unterbereiche", { k: unter })}`}
            </p>
            {zahl.auszug ? (
                <blockquote>
                    „{kuerzen(zahl.auszug, 260)}“ <span className="db-leise">{t("db.letzteNachricht")}</span>
                </blockquote>
            ) : (
                <p className="db-leise">{t("db.keinGespraech")}</p>
            )}
            {zahl.bilder.length > 0 && (
                <div className="db-detail-bilder">
                    {zahl.bilder.map((b) => (
                        <figure key={b.path}>
                            <BildDatei eintrag={{ id: b.path, path: b.path }} icon={node.icon as string} className="db-bild" />
                            {b.text && <figcaption>{kuerzen(b.text, 70)}</figcaption>}
                        </figure>
                    ))}
                </div>
            )}
            <button className="haupt" onClick={() => oeffnen(node.id)}>
                {t("db.oeffnen")}
            </button>
        </aside>
    );
}
