// The drop zone over the world view while picture files are dragged over it: where they will go.
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";

export function AblageZone() {
    const t = useTranslate();
    const aktiv = useAppStore((s) => s.imageDropActive);
    const aufsBoard = useAppStore((s) => s.whiteboardOpen);
    if (!aktiv) return null;
    return (
        <div className="welt-ablage" role="status">
            <div className="welt-ablage-rahmen">
                <span className="welt-ablage-symbol" aria-hidden>
                    🖼️
                </span>
                <strong>{t("board.dropImage")}</strong>
                <span>{t(aufsBoard ? "board.dropToBoard" : "board.dropToGallery")}</span>
            </div>
        </div>
    );
}
