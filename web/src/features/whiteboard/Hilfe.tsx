// The whiteboard's help: every gesture and key, in nine groups.
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { TastenText } from "./tasten";

export const HILFE_GRUPPEN: readonly [string, readonly string[]][] = [
    ["g1", ["pan", "zoom", "size", "orig", "all", "jump", "lost"]],
    ["g2", ["frame", "single", "addrem", "everything", "deselect", "remove"]],
    ["g3", ["ctx", "align", "dist", "multi"]],
    ["g4", ["group", "ungroup", "grab", "connect", "disconnect", "onRemove"]],
    ["g5", ["undo", "redo", "mouse", "typing"]],
    ["g6", ["newNote", "write", "colour", "move", "resize", "image", "media"]],
    ["g7", ["free", "pickStroke", "moveStroke", "groupStroke", "delStroke", "undoStroke"]],
    ["g8", ["join", "send"]],
    ["g9", ["backChat", "or"]],
];

export function Hilfe({ schliessen }: { schliessen: () => void }) {
    const t = useTranslate();
    const language = useAppStore((s) => s.language);
    return (
        <div className="wb-hilfe-schleier" data-fangen="" onPointerDown={(e) => e.target === e.currentTarget && schliessen()}>
            <div className="wb-hilfe" role="dialog" aria-label={t("wb.help")}>
                <header>
                    <h3>{t("wb.help")}</h3>
                    <button title={t("common.close")} aria-label={t("common.close")} onClick={schliessen}>
                        ✕
                    </button>
                </header>
                <div className="wb-hilfe-gruppen">
                    {HILFE_GRUPPEN.map(([g, zeilen]) => (
                        <section key={g}>
                            <h4>{t(`wbh.${g}`)}</h4>
                            <dl>
                                {zeilen.map((z) => (
                                    <div key={z}>
                                        <dt>{t(`wbh.${z}`)}</dt>
                                        <dd>
                                            <TastenText text={t(`wbh.${z}.d`)} language={language} />
                                        </dd>
                                    </div>
                                ))}
                            </dl>
                        </section>
                    ))}
                </div>
                <footer>{t("wbh.foot")}</footer>
            </div>
        </div>
    );
}
