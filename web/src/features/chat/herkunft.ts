// Who made the application and where: texts the user's installation may configure as settings, empty until
// then. The persona's about-you block, the fixed identity answers and the release note are built from them;
// a sentence whose text is empty is left out, and an answer that would be left empty falls through to the model.
import { EINSTELLUNG } from "../../shared/keys";

export interface Herkunft {
    /** The maker's first name and surname. */
    macher: string;
    heimatort: string;
    /** The home town's district. */
    kreis: string;
    region: string;
    slogan: string;
    /** Landmarks of the home town, with their article ("die Alte Mühle"). */
    wahrzeichen: string[];
    webseite: string;
}

export const LEERE_HERKUNFT: Herkunft = { macher: "", heimatort: "", kreis: "", region: "", slogan: "", wahrzeichen: [], webseite: "" };

let aktuell: Herkunft = LEERE_HERKUNFT;

export function herkunft(): Herkunft {
    return aktuell;
}

export function herkunftSetzen(h: Herkunft): void {
    aktuell = h;
}

/** Reads the texts from the settings; a missing or unreadable one stays empty. Landmarks are separated by commas. */
export async function herkunftLesen(lesen: (key: string) => Promise<string | null>): Promise<Herkunft> {
    const wert = async (key: string) => ((await lesen(key).catch(() => null)) ?? "").trim();
    const [macher, heimatort, kreis, region, slogan, wahrzeichen, webseite] = await Promise.all(
        [
            EINSTELLUNG.macherName,
            EINSTELLUNG.macherHeimatort,
            EINSTELLUNG.macherKreis,
            EINSTELLUNG.macherRegion,
            EINSTELLUNG.macherSlogan,
            EINSTELLUNG.macherWahrzeichen,
            EINSTELLUNG.appWebseite,
        ].map(wert),
    );
    return {
        macher: macher!,
        heimatort: heimatort!,
        kreis: kreis!,
        region: region!,
        slogan: slogan!,
        wahrzeichen: wahrzeichen!
            .split(",")
            .map((w) => w.trim())
            .filter(Boolean),
        webseite: webseite!,
    };
}

/** "A, B und C" (or "ond" in Zazu's dialect). */
export function aufzaehlen(teile: readonly string[], und = "und"): string {
    if (teile.length <= 1) return teile.join("");
    return `${teile.slice(0, -1).join(", ")} ${und} ${teile[teile.length - 1]}`;
}

/** A configured text as a pattern: special characters escaped, blanks matching any white space. */
export function alsMuster(text: string): string {
    return text
        .trim()
        .toLowerCase()
        .replace(/[.*+?^${}()|[\]\\]/g, "\\$&")
        .replace(/\s+/g, "\\s+");
}
