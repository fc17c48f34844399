// The side tree's content sections: "Inhalte" under each expanded area (loaded once when first opened) and
// "Nicht platziert", the thoughts that lie on no board, to look at, put back or delete for good.
import { useCallback, useEffect, useState } from "react";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import type { OrbitNode } from "../../store/types";
import { artIcon, deleteObjectEverywhere, deleteObjectsEverywhere, objectsInView, placeInView, unplacedObjects, type ObjectEntry } from "../daten/inhalte";
import { selectNode } from "../orbit/navigation";
import { RemoveDialog } from "./RemoveDialog";
import { Schleier } from "./Schleier";
import { UnplacedPreview } from "./UnplacedPreview";
import "./inhalte.css";

/** The loaded contents of areas, kept until a thought is put back into one of them. */
export function useBereichInhalte() {
    const [offen, setOffen] = useState<ReadonlySet<string>>(new Set());
    const [inhalte, setInhalte] = useState<Readonly<Record<string, ObjectEntry[]>>>({});
    const umschalten = useCallback(
        (nodeId: string) => {
            const neu = new Set(offen);
            if (neu.has(nodeId)) neu.delete(nodeId);
            else {
                neu.add(nodeId);
                if (!(nodeId in inhalte))
                    objectsInView(nodeId).then(
                        (liste) => setInhalte((alt) => ({ ...alt, [nodeId]: liste })),
                        (e: unknown) => console.error("Inhalte laden:", e),
                    );
            }
            setOffen(neu);
        },
        [offen, inhalte],
    );
    const vergessen = useCallback((nodeId: string) => {
        setInhalte((alt) => {
            const { [nodeId]: _weg, ...rest } = alt;
            return rest;
        });
        setOffen((alt) => {
            const neu = new Set(alt);
            neu.delete(nodeId);
            return neu;
        });
    }, []);
    return { offen, inhalte, umschalten, vergessen };
}

export function BereichInhalte({ node, tiefe, offen, liste, umschalten }: { node: OrbitNode; tiefe: number; offen: boolean; liste: ObjectEntry[] | undefined; umschalten: () => void }) {
    const setPanel = useAppStore((s) => s.setPanel);
    return (
        <div className="bereich-inhalte" style={{ paddingLeft: 8 + 14 * (tiefe + 1) }}>
            <button className="inhalte-schalter" aria-expanded={offen} onClick={umschalten}>
                {offen ? "▾" : "▸"} Inhalte{liste ? ` (${liste.length})` : ""}
            </button>
            {offen &&
                (liste === undefined ? (
                    <p className="notiz">lädt …</p>
                ) : liste.length === 0 ? (
                    <p className="notiz">nichts abgelegt</p>
                ) : (
                    liste.map((e) => (
                        <button key={e.placementId ?? e.objectId} className="inhalt-eintrag" onClick={() => (setPanel(null), void selectNode(node))}>
                            <span aria-hidden="true">{artIcon(e.kind)}</span> {e.titel}
                        </button>
                    ))
                ))}
        </div>
    );
}

type Offen = { art: "vorschau"; eintrag: ObjectEntry } | { art: "loeschen"; eintrag: ObjectEntry } | { art: "alle" } | null;

export function NichtPlatziert({ vergessen }: { vergessen: (nodeId: string) => void }) {
    const t = useTranslate();
    const nodes = useAppStore((s) => s.orbitNodes);
    const path = useAppStore((s) => s.orbitPath);
    const [liste, setListe] = useState<ObjectEntry[]>([]);
    const [dialog, setDialog] = useState<Offen>(null);
    const ziel = path[path.length - 1] ?? null;

    const neuLaden = useCallback(
        () =>
            unplacedObjects().then(
                (l) => setListe(l),
                (e: unknown) => console.error("Nicht platzierte laden:", e),
            ),
        [],
    );
    useEffect(() => void neuLaden(), [nodes, neuLaden]);

    const zuruecklegen = async (e: ObjectEntry) => {
        if (!ziel) return;
        setDialog(null);
        try {
            await placeInView(e.objectId, ziel);
            vergessen(ziel);
        } catch (err) {
            console.error("Zurücklegen:", err);
        }
        await neuLaden();
    };
    const loeschen = async (e: ObjectEntry) => {
        setDialog(null);
        await deleteObjectEverywhere(e.objectId).catch((err: unknown) => console.error("Löschen:", err));
        await neuLaden();
    };
    const alleLoeschen = async () => {
        setDialog(null);
        await deleteObjectsEverywhere(liste.map((e) => e.objectId)).catch((err: unknown) => console.error("Löschen:", err));
        await neuLaden();
    };

    return (
        <section className="nicht-platziert">
            <div className="np-kopf">
                <span>
                    {t("ui.unplaced")} ({liste.length})
                </span>
                {liste.length > 0 && (
                    <button className="gefahr" onClick={() => setDialog({ art: "alle" })}>
                        {t("ui.deleteAll")}
                    </button>
                )}
            </div>
            <p className="notiz">{t("ui.unplacedHint")}</p>
            {liste.map((e) => (
                <div key={e.objectId} className="np-zeile">
                    <button className="np-ansehen" title={t("ui.view")} onClick={() => setDialog({ art: "vorschau", eintrag: e })}>
                        <span aria-hidden="true">{artIcon(e.kind)}</span> {e.titel}
                    </button>
                    <button disabled={!ziel} title={ziel ? t("side.putBack") : t("side.openFirst")} onClick={() => void zuruecklegen(e)}>
                        zurücklegen
                    </button>
                    <button className="gefahr" title={t("ui.deleteForever")} aria-label={`${t("side.deleteForever")}: ${e.titel}`} onClick={() => setDialog({ art: "loeschen", eintrag: e })}>
                        🗑
                    </button>
                </div>
            ))}
            {dialog?.art === "vorschau" && (
                <UnplacedPreview
                    eintrag={dialog.eintrag}
                    kannZuruecklegen={!!ziel}
                    onPutBack={() => void zuruecklegen(dialog.eintrag)}
                    onDeleteForever={() => setDialog({ art: "loeschen", eintrag: dialog.eintrag })}
                    onClose={() => setDialog(null)}
                />
            )}
            {dialog?.art === "loeschen" && <RemoveDialog eintrag={dialog.eintrag} onDeleteEverywhere={() => void loeschen(dialog.eintrag)} onCancel={() => setDialog(null)} />}
            {dialog?.art === "alle" && (
                <Schleier titel={t("ui.deleteAll")} onAbbrechen={() => setDialog(null)}>
                    <p>{t("ui.deleteAllConfirm", { count: liste.length })}</p>
                    <div className="inhalt-knoepfe">
                        <button onClick={() => setDialog(null)}>{t("ui.cancel")}</button>
                        <button className="gefahr" onClick={() => void alleLoeschen()}>
                            {t("ui.deleteForever")}
                        </button>
                    </div>
                </Schleier>
            )}
        </section>
    );
}
