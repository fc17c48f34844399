// The control row under the figure: the dock and the place's switch on the left, the direction pad in the
// middle, the Spielwiese tile and the navigation on the right. The onboarding's start island
// shows a reduced row.
import type { ReactNode } from "react";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { hatBewegung } from "../figur/bewegungen";
import { padSchritt } from "../fenster/steuerung";
import { karussell } from "../orbit/Milchstrasse";
import { NavigationMenu } from "../orbit/NavigationMenu";
import { spielwieseUmschalten } from "../spielwiese/insel";
import { AktionenKachel } from "./AktionenKachel";
import { padSchrittLenken, reihenPlan, type Ort } from "./dock";
import { figurWaehlen } from "./figurWahl";
import { FigurenDock } from "./FigurenDock";
import { Kachel } from "./Kachel";
import { Steuerkreuz } from "./Steuerkreuz";
import "./steuerung.css";

export interface KontrollreiheProps {
    ort: Ort;
    /** Switches between the overlay and the world view. */
    umschalten?: () => void;
    /** The pad's centre. */
    onCenter: () => void;
    centerTitel: string;
    /** A move of the pad when no carousel takes it; the overlay's window step by default. */
    onMove?: (dx: number, dy: number) => void;
    /** Choosing a figure; the persona by default. */
    onPick?: (id: string) => void;
    /** Choosing an entry of the separate actions tile; the figure's own action handling by default. */
    onAction?: (pose: string) => void;
    hinweis?: string;
    /** Tiles at the end of the right column. */
    rechts?: ReactNode;
}

const fensterSchritt = (dx: number, dy: number) => {
    const figur = useAppStore.getState().companion;
    void padSchritt(dx, dy, (pose) => hatBewegung(figur, pose));
};
const persona = (id: string) => void figurWaehlen(id);

// The Spielwiese and its games keep their own names in every language.
const SPIELWIESE_INHALT = "Radeveze-Rezu, Dud apportiert, Derezedarode-Rudovov, Ziru-Hof (3D), Deine Ordner als Inseln";

export function Kontrollreihe({ ort, umschalten, onCenter, centerTitel, onMove = fensterSchritt, onPick = persona, onAction, hinweis, rechts }: KontrollreiheProps) {
    const t = useTranslate();
    const companion = useAppStore((s) => s.companion);
    const spieleOffen = useAppStore((s) => s.spieleOffen);
    const plan = reihenPlan(ort);
    const bewegen = (dx: number, dy: number) => (plan.navigation ? padSchrittLenken(dx, dy, (r) => karussell.taste(r), onMove) : onMove(dx, dy));
    return (
        <div className={`kontroll-reihe ort-${ort}`}>
            <div className="reihe-spalte links">
                <FigurenDock onPick={onPick} mitAktionen={plan.dockAktionen} mitFangspiel={plan.fangspiel} />
                {plan.umschalter && umschalten && (
                    <Kachel
                        icon={plan.umschalter === "kachel.welt" ? "welt" : "bildschirm"}
                        titel={t(plan.umschalter)}
                        beschreibung={t(`${plan.umschalter}.d`)}
                        umschalter
                        name={plan.umschalter === "kachel.welt" ? "welt" : "desktop"}
                        onClick={umschalten}
                    />
                )}
            </div>
            <Steuerkreuz
                onMove={bewegen}
                onCenter={onCenter}
                centerTitel={centerTitel}
                centerIcon="cursor-maennchen"
                centerFigur={companion}
                {...(hinweis ? { hinweis } : {})}
            />
            <div className="reihe-spalte rechts">
                {plan.aktionenKachel && <AktionenKachel {...(onAction ? { onAction } : {})} />}
                {plan.spielwiese && (
                    <Kachel
                        icon="spiele"
                        titel="Spielwiese"
                        beschreibung={SPIELWIESE_INHALT}
                        ton="gold"
                        umschalter
                        aktiv={spieleOffen}
                        name="spielwiese"
                        onClick={() => spielwieseUmschalten()}
                    />
                )}
                {plan.navigation && <NavigationMenu />}
                {rechts}
            </div>
        </div>
    );
}
