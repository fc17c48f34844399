// The panels of the navigation: creating an area, and editing a node (fixed nodes keep name and icon).
import { useState } from "react";
import { convertFileSrc } from "../../bridge";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import type { OrbitNode } from "../../store/types";
import { BEREICHSARTEN, farbe, ICONS, istFest, KEIN_UNTERBEREICH } from "./baum";
import { BildAbschnitt } from "../galerie/BildAbschnitt";
import { createArea, deleteArea, favoritUmschalten, saveEdit, selectNode, verschiebePosition } from "./navigation";

export function AreaAddPanel({ parentId }: { parentId: string | null }) {
    const t = useTranslate();
    const [name, setName] = useState("");
    const [art, setArt] = useState("projekt");
    const anlegen = () => void createArea(parentId, name, art);
    return (
        <div className="bereich-panel">
            <input
                autoFocus
                value={name}
                placeholder={t("ui.areaNameQ")}
                onChange={(e) => setName(e.target.value)}
                onKeyDown={(e) => e.key === "Enter" && name.trim() && anlegen()}
            />
            <div className="bereich-arten">
                {BEREICHSARTEN.map((a) => (
                    <button key={a.id} className={a.id === art ? "aktiv" : ""} onClick={() => setArt(a.id)}>
                        {a.icon} {a.label}
                    </button>
                ))}
            </div>
            <button className="haupt" disabled={!name.trim()} onClick={anlegen}>
                {t("ui.createArea")}
            </button>
        </div>
    );
}

const FARBWAHL = ["red", "blue", "gold", "white"];

export function AreaEditPanel({ node }: { node: OrbitNode }) {
    const t = useTranslate();
    const setPanel = useAppStore((s) => s.setPanel);
    const bereich = node.type === "branch";
    const [label, setLabel] = useState(node.label);
    const [icon, setIcon] = useState(String(node.icon ?? "●"));
    const [color, setColor] = useState(String(node.color ?? "blue"));
    const [tag, setTag] = useState<string | null>(typeof node.tag === "string" ? node.tag : null);
    const [loeschen, setLoeschen] = useState(false);
    return (
        <div className="bereich-panel">
            {!bereich && (
                <p className="hinweis">
                    <strong>{t("ui.fixedPoint")}</strong> {t("ui.fixedHint")}
                </p>
            )}
            {bereich && (
                <>
                    <input value={label} placeholder={t("ui.areaName")} onChange={(e) => setLabel(e.target.value)} />
                    <h4>{t("ui.areaTag")}</h4>
                    <div className="bereich-arten">
                        {BEREICHSARTEN.map((a) => (
                            <button key={a.id} className={a.label === tag ? "aktiv" : ""} onClick={() => setTag(a.label === tag ? null : a.label)}>
                                {a.icon} {a.label}
                            </button>
                        ))}
                    </div>
                    <div className="bereich-icons">
                        {ICONS.map((i) => (
                            <button key={i} className={i === icon ? "aktiv" : ""} onClick={() => setIcon(i)}>
                                {i}
                            </button>
                        ))}
                    </div>
                </>
            )}
            <div className="bereich-farben">
                {t("area.color")}
                {FARBWAHL.map((c) => (
                    <button key={c} aria-label={c} className={c === color ? "aktiv" : ""} style={{ background: farbe(c) }} onClick={() => setColor(c)} />
                ))}
            </div>
            <div>
                {t("ui.orbitPos")}
                <button onClick={() => void verschiebePosition(node.id, -1)}>{t("wb.toFront")}</button>
                <button onClick={() => void verschiebePosition(node.id, 1)}>{t("wb.toBack")}</button>
            </div>
            {bereich && <BildAbschnitt node={node} />}
            {bereich && (
                <div className="bereich-aktionen">
                    <button onClick={() => void favoritUmschalten(node)}>{node.favorite === true ? t("ui.favRemove") : t("ui.favAdd")}</button>
                    {!KEIN_UNTERBEREICH.has(node.id) && <button onClick={() => setPanel({ kind: "add", parentId: node.id })}>＋ {t("ui.addSubArea")}</button>}
                    {!istFest(node.id) && (
                        <button className="gefahr" onClick={() => (loeschen ? void deleteArea(node) : setLoeschen(true))}>
                            {loeschen ? t("del.really") : t("common.delete")}
                        </button>
                    )}
                    {loeschen && <p className="hinweis">{t("ui.deleteHint")}</p>}
                </div>
            )}
            {typeof node.conversationId === "string" && (
                <button title={t("ui.exportIsland")} onClick={() => window.dispatchEvent(new CustomEvent("quonda-export", { detail: node.id }))}>
                    {t("ui.exportChat")}
                </button>
            )}
            <button className="haupt" onClick={() => void saveEdit(node, { label, icon, color, tag })}>
                {t("ui.save")}
            </button>
        </div>
    );
}

export function FavouritesPanel() {
    const t = useTranslate();
    const nodes = useAppStore((s) => s.orbitNodes);
    const setPanel = useAppStore((s) => s.setPanel);
    const favoriten = nodes.filter((n) => n.favorite === true);
    return (
        <div className="bereich-panel">
            {favoriten.length === 0 && <p className="hinweis">{t("ui.noFavourites")}</p>}
            {favoriten.map((n) => (
                <button key={n.id} className="favorit" onClick={() => (setPanel(null), void selectNode(n))}>
                    {typeof n.coverPath === "string" && n.coverPath ? <img alt="" src={convertFileSrc(n.coverPath)} /> : String(n.icon ?? "●")} {n.label}
                </button>
            ))}
        </div>
    );
}
