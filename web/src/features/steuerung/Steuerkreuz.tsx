// The direction pad: four arrows around a drag handle or a centre button (the figure's standing picture or
// an icon), with an optional hint above it.
import { Icon } from "../../shared/icons/Icon";
import { useTranslate } from "../../shared/texte/useTranslate";
import { StehBild } from "./FigurenDock";

export interface SteuerkreuzProps {
    onMove: (dx: number, dy: number) => void;
    dragCenter?: boolean;
    onCenter?: () => void;
    onGrab?: () => void;
    centerTitel?: string;
    centerIcon?: string;
    centerFigur?: string;
    hinweis?: string;
}

const PFEILE = [
    { klasse: "hoch", dx: 0, dy: -1, label: "ui.up", titel: "ui.upKey", dreh: -90 },
    { klasse: "links", dx: -1, dy: 0, label: "ui.left", titel: "ui.leftKey", dreh: 180 },
    { klasse: "rechts", dx: 1, dy: 0, label: "ui.right", titel: "ui.rightKey", dreh: 0 },
    { klasse: "runter", dx: 0, dy: 1, label: "ui.down", titel: "ui.downKey", dreh: 90 },
] as const;

export function Steuerkreuz({ onMove, dragCenter = false, onCenter, onGrab, centerTitel, centerIcon, centerFigur, hinweis }: SteuerkreuzProps) {
    const t = useTranslate();
    const titel = centerTitel ?? t("ui.resetPos");
    return (
        <div className="steuerkreuz-platz">
            {hinweis && (
                <button className="steuer-hinweis" onClick={onCenter}>
                    {hinweis}
                </button>
            )}
            <div className="steuerkreuz">
                {PFEILE.map((p) => (
                    <button key={p.klasse} className={`steuer-pfeil ${p.klasse}`} aria-label={t(p.label)} title={t(p.titel)} onClick={() => onMove(p.dx, p.dy)}>
                        <Icon name="pfeil" size={14} dreh={p.dreh} />
                    </button>
                ))}
                {dragCenter ? (
                    <span className="steuer-mitte griff" title={t("ui.dragQuonda")} onMouseDown={(e) => e.button === 0 && onGrab?.()}>
                        <Icon name="hand" size={18} />
                    </span>
                ) : (
                    <button className={`steuer-mitte${hinweis ? " pulsiert" : ""}`} title={titel} aria-label={titel} onClick={onCenter}>
                        {centerFigur ? (
                            <>
                                <span className="steuer-figur">
                                    <StehBild id={centerFigur} />
                                </span>
                                <span className="steuer-zeiger">
                                    <Icon name="cursor-maennchen" size={11} />
                                </span>
                            </>
                        ) : (
                            <Icon name={centerIcon ?? "kompass"} size={20} />
                        )}
                    </button>
                )}
            </div>
        </div>
    );
}
