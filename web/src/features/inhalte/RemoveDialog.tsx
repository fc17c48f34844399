// Asks what should go: the thought from this board only, or the thought everywhere. It first looks up every
// board the thought lies on, so that the user sees what "everywhere" means.
import { useEffect, useState } from "react";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { artIcon, placementsOf, type ObjectEntry, type PlaceEntry } from "../daten/inhalte";
import { Schleier } from "./Schleier";

export interface RemoveDialogProps {
    eintrag: ObjectEntry;
    /** The board the user is on, if any. */
    viewId?: string | null;
    onRemoveHere?: () => void;
    onDeleteEverywhere: () => void;
    onCancel: () => void;
}

/** The other places a thought lies on: not the current board, and not the boards of deleted areas. */
export function andereOrte(orte: PlaceEntry[], viewId: string | null | undefined, knoten: readonly { id: string }[]): PlaceEntry[] {
    return orte.filter((o) => o.viewId !== viewId && knoten.some((n) => n.id === o.viewId));
}

export function RemoveDialog({ eintrag, viewId, onRemoveHere, onDeleteEverywhere, onCancel }: RemoveDialogProps) {
    const t = useTranslate();
    const nodes = useAppStore((s) => s.orbitNodes);
    const [orte, setOrte] = useState<PlaceEntry[] | null>(null);
    useEffect(() => {
        let aktiv = true;
        placementsOf(eintrag.objectId).then(
            (o) => aktiv && setOrte(o),
            (e: unknown) => console.error("Orte laden:", e),
        );
        return () => {
            aktiv = false;
        };
    }, [eintrag.objectId]);
    const andere = orte ? andereOrte(orte, viewId, nodes) : [];
    return (
        <Schleier titel={t("ui.whatToRemove")} onAbbrechen={onCancel}>
            <p className="inhalt-titel">
                <span aria-hidden="true">{artIcon(eintrag.kind)}</span> {eintrag.titel}
            </p>
            {orte === null ? (
                <p className="notiz">{t("ui.checkingWhere")}</p>
            ) : andere.length > 0 ? (
                <>
                    <p>{t("ui.alsoHere")}</p>
                    <ul className="inhalt-orte">
                        {andere.map((o) => (
                            <li key={o.placementId}>{o.viewLabel}</li>
                        ))}
                    </ul>
                    <p className="warnung">{t("del.everywhereHint")}</p>
                </>
            ) : (
                <p>{viewId ? t("del.onlyHere") : t("del.nowhere")}</p>
            )}
            <div className="inhalt-knoepfe">
                <button onClick={onCancel}>{t("ui.cancel")}</button>
                {onRemoveHere && (
                    <button disabled={orte === null} onClick={onRemoveHere}>
                        {t("ui.removeHere")}
                    </button>
                )}
                <button className="gefahr" disabled={orte === null} onClick={onDeleteEverywhere}>
                    {t("ui.deleteEverywhere")}
                </button>
            </div>
            {onRemoveHere && <p className="notiz">{t("del.hereHint")}</p>}
        </Schleier>
    );
}
