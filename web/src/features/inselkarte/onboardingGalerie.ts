// The onboarding gallery's monitors: what they show (the figures, the current figure's tone, sliders and
// painting style, and four lines of the user's profile) and the changes their click zones make.
import { EINSTELLUNG } from "../../shared/keys";
import { MAL_STILE } from "../../shared/malStile";
import { useAppStore } from "../../store/appStore";
import { applyPersona, characters, charPropsLesen, defaultProps, displayName, FIGUR_IDS, profilAus, sliders, tones, type CharacterProps, type UserProfile } from "../chat/persona";
import { getSetting } from "../daten/db";
import { propsMischen, type PropsAenderung } from "../einstellungen/personaAenderung";
import type { OnboardingDaten } from "./szene/sonder";

const liste = (w: readonly string[]) => (w.length ? w.join(", ") : "—");

/** The four profile lines: name and age, situation, interests, support · work style. */
export function profilTexte(p: UserProfile): string[] {
    const name = (p.name.trim() || "—") + (p.age.trim() ? `, ${p.age.trim()}` : "");
    return [name, liste(p.situation), liste(p.interests), `${liste(p.support)} · ${liste(p.workstyle)}`];
}

/** `profil` and `props` are null while no profile is stored: then the defaults show. */
export function galerieDaten(figur: string, profil: UserProfile | null, props: CharacterProps | null): OnboardingDaten {
    const ids = [...FIGUR_IDS, ...Object.keys(characters).filter((id) => !(FIGUR_IDS as readonly string[]).includes(id))];
    const p = profil ? props : null;
    return {
        figuren: ids.map((id) => ({ id, name: displayName(id) })),
        figur,
        toene: Object.entries(tones).map(([id, t]) => ({ id, label: t.label })),
        ton: p?.tone ?? "ausgewogen",
        regler: sliders.map((s) => ({ id: s.id, links: s.links, rechts: s.rechts, wert: p?.sliders?.[s.id] ?? 2 })),
        stile: MAL_STILE.map((s) => ({ id: s.id, label: s.label })),
        stil: p?.imageStyle ?? "fantasy",
        texte: profilTexte(profil ?? profilAus(null)),
    };
}

export type GalerieAenderung = { figur: string } | { aenderung: PropsAenderung };

/** "figur:{id}", "ton:{id}", "stil:{id}" or "regler:{id}:{n}"; null for anything else. */
export function galerieAktion(aktion: string): GalerieAenderung | null {
    const [art, id, wert] = aktion.split(":");
    if (!id) return null;
    if (art === "figur" && wert === undefined) return { figur: id };
    if (art === "ton" && wert === undefined) return { aenderung: { tone: id } };
    if (art === "stil" && wert === undefined) return { aenderung: { imageStyle: id } };
    if (art === "regler" && wert !== undefined && /^\d+$/.test(wert)) return { aenderung: { slider: id, wert: Number(wert) } };
    return null;
}

export async function galerieLesen(): Promise<OnboardingDaten> {
    const figur = useAppStore.getState().companion;
    const roh = await getSetting(EINSTELLUNG.profile);
    if (roh === null) return galerieDaten(figur, null, null);
    const karte = await charPropsLesen();
    return galerieDaten(figur, profilAus(roh), karte[figur] ?? defaultProps(figur));
}

/** Applies a click zone's action through the persona rebuild; false when the action means nothing. */
export async function galerieAnwenden(aktion: string): Promise<boolean> {
    const a = galerieAktion(aktion);
    if (!a) return false;
    if ("figur" in a) {
        await applyPersona(a.figur);
        return true;
    }
    const figur = useAppStore.getState().companion;
    const karte = await charPropsLesen();
    await applyPersona(figur, { map: karte, props: propsMischen(karte, figur, a.aenderung) });
    return true;
}
