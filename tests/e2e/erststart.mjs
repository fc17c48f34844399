// The first start done, for cases that begin in the main view: the consent to the current terms and the
// onboarding's done flag, written through the case's own setting writer.
import { readFileSync } from "node:fs";

const bedingungen = readFileSync(new URL("../../web/src/features/rechtliches/nutzungsbedingungen.ts", import.meta.url), "utf8");

/** The version of the terms the interface shows ("Stand d.m.yyyy"). */
export const BEDINGUNGEN_STAND = /Stand (\d{1,2}\.\d{1,2}\.\d{4})/.exec(bedingungen)[1];

/** `setting(key, value)` writes one row of the profile's settings. */
export async function erststartErledigt(setting) {
    await setting("nutzung_zustimmung", JSON.stringify({ stand: BEDINGUNGEN_STAND, antwort: "ja", am: new Date().toISOString() }));
    await setting("onboarding_done", "1");
}
