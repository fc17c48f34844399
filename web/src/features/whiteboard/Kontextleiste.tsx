// The bar over a selection: align, distribute, group, connect and delete.
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import type { Ausrichtung } from "./anordnen";
import { mitTasten } from "./tasten";

interface Props {
    ort: { left: number; top: number };
    anzahl: number;
    ausrichten: boolean;
    verteilen: boolean;
    gruppe: string | null;
    modTaste: string;
    verbunden: boolean;
    onAusrichten: (wie: Ausrichtung) => void;
    onVerteilen: (achse: "h" | "v") => void;
    onGruppieren: () => void;
    onAufloesen: () => void;
    onVerbinden: () => void;
    onLoeschen: () => void;
}

const AUSRICHTEN: readonly [Ausrichtung, string, string][] = [
    ["links", "wb.alignLeft", "⇤"],
    ["mitteH", "wb.centreH", "↔"],
    ["rechts", "wb.alignRight", "⇥"],
    ["oben", "wb.alignTop", "⤒"],
    ["mitteV", "wb.centreV", "↕"],
    ["unten", "wb.alignBottom", "⤓"],
];

export function Kontextleiste(p: Props) {
    const t = useTranslate();
    const language = useAppStore((s) => s.language);
    const zwei = p.anzahl === 2;
    return (
        <div className="wb-leiste" role="toolbar" style={p.ort} onPointerDown={(e) => e.stopPropagation()}>
            <span className="wb-anzahl">{t("wb.selected", { n: p.anzahl })}</span>
            {AUSRICHTEN.map(([wie, key, zeichen]) => (
                <button key={wie} disabled={!p.ausrichten} title={t(key)} aria-label={t(key)} onClick={() => p.onAusrichten(wie)}>
                    {zeichen}
                </button>
            ))}
            <button disabled={!p.verteilen} title={t("wb.distH")} aria-label={t("wb.distH")} onClick={() => p.onVerteilen("h")}>
                ⋯
            </button>
            <button disabled={!p.verteilen} title={t("wb.distV")} aria-label={t("wb.distV")} onClick={() => p.onVerteilen("v")}>
                ⋮
            </button>
            {p.gruppe ? (
                <button disabled={p.anzahl < 2} title={mitTasten(t("wb.ungroupKey"), language)} aria-label={mitTasten(t("wb.ungroupKey"), language)} onClick={p.onAufloesen}>
                    ⊟
                </button>
            ) : (
                <button disabled={p.anzahl < 2} title={mitTasten(t("wb.groupKey"), language)} aria-label={mitTasten(t("wb.groupKey"), language)} onClick={p.onGruppieren}>
                    ⊞
                </button>
            )}
            <button
                disabled={!zwei}
                title={zwei ? (p.verbunden ? t("wb.disconnect") : t("wb.connect")) : t("wb.connectTwo")}
                aria-label={p.verbunden ? t("wb.disconnect") : t("wb.connect")}
                onClick={p.onVerbinden}
            >
                {p.verbunden ? "⤫" : "⤳"}
            </button>
            <button className="gefahr" title={t("wb.deleteAsk")} aria-label={t("wb.deleteAsk")} onClick={p.onLoeschen}>
                🗑
            </button>
        </div>
    );
}
