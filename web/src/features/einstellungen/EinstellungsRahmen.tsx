// The settings frame: the six groups in a side bar, switched in place, and the current group's rows (or,
// for the profiles, that panel inside group 4). Groups show the rows that exist and nothing else.
import { useTranslate } from "../../shared/texte/useTranslate";
import { Icon } from "../../shared/icons/Icon";
import { useAppStore } from "../../store/appStore";
import { Modellverwaltung } from "../modelle/Modellverwaltung";
import type { Panel } from "../../store/panel";
import { GRUPPEN, rahmenGruppe } from "./arten";
import { EntfernenZeile } from "./Entfernen";
import { PersonaPanel } from "./PersonaPanel";
import { ProfilePanel } from "./Profile";
import { Verschluesselung } from "./Verschluesselung";
import { VoiceSetupStep } from "../stimme/VoiceSetupStep";
import { ListenSetupStep } from "../zuhoeren/ListenSetupStep";
import { StrahlZeile } from "../strahl/StrahlZeile";
import { SyncPanel } from "../sync/SyncPanel";
import { UpdateZeilen } from "../update/UpdateZeilen";
import { LegalPanel } from "../rechtliches/LegalPanel";
import { LichtHinweis } from "../rechtliches/LichtHinweis";
import { UeberDich } from "../einfuehrung/UeberDich";
import { WebSearchSettings } from "../websuche/WebSearchSettings";
import { BildQuellePanel } from "../galerie/BildQuellePanel";
import { MiniEinstellungsZeilen } from "../rahmen/MiniEinstellungsZeilen";
import {
    AhnungZeile,
    AnsichtsgroesseZeile,
    AufraeumenZeile,
    EffektZeilen,
    HintergrundZeile,
    OrbitHinweisZeile,
    ProtokollZeile,
    VerweiseZeile,
    VorneZeile,
    Zeile,
} from "./Zeilen";
import { aufAbruf, Nachgeladen } from "../../shared/aufAbruf";

// The Studio's screens come when their group is first opened.
const StudioPanel = aufAbruf(() => import("../studio/StudioPanel"), "StudioPanel");
const TonModelle = aufAbruf(() => import("../studio/TonModelle"), "TonModelle");

export function GruppenInhalt({ nr }: { nr: number }) {
    const t = useTranslate();
    const setPanel = useAppStore((s) => s.setPanel);
    switch (nr) {
        case 1:
            // In this order: 1 the language engine, 2 the speech output, 3 listening, 4 the sound models.
            return (
                <>
                    <Modellverwaltung />
                    <VoiceSetupStep schritt={2} />
                    <ListenSetupStep schritt={3} />
                    <Nachgeladen>
                        <TonModelle schritt={4} />
                    </Nachgeladen>
                </>
            );
        case 2:
            return (
                <Nachgeladen>
                    <StudioPanel />
                </Nachgeladen>
            );
        case 3:
            return (
                <>
                    <PersonaPanel />
                    <h4>Aussehen</h4>
                    <HintergrundZeile />
                    <AnsichtsgroesseZeile />
                    <EffektZeilen />
                    <MiniEinstellungsZeilen />
                    <LichtHinweis />
                </>
            );
        case 4:
            return (
                <>
                    <UeberDich />
                    <Zeile titel={t("pf.zeile")}>
                        <button onClick={() => setPanel({ kind: "nutzer" })}>{t("pf.zeileKnopf")}</button>
                    </Zeile>
                </>
            );
        case 5:
            return (
                <>
                    <WebSearchSettings />
                    <Verschluesselung />
                    <AhnungZeile />
                    <VerweiseZeile />
                    <StrahlZeile />
                    <h4>Handy-Sync</h4>
                    <SyncPanel />
                </>
            );
        case 6:
            return (
                <>
                    <AufraeumenZeile />
                    <UpdateZeilen />
                    <VorneZeile />
                    <ProtokollZeile />
                    <Zeile titel={t("panel.legal")} hinweis={t("rl.hinweis")}>
                        <button onClick={() => setPanel({ kind: "legal" })}>{t("rl.knopf")}</button>
                    </Zeile>
                    <OrbitHinweisZeile />
                    <EntfernenZeile />
                </>
            );
        default:
            return null;
    }
}

export function EinstellungsRahmen({ panel }: { panel: Panel }) {
    const t = useTranslate();
    const setPanel = useAppStore((s) => s.setPanel);
    const gruppe = rahmenGruppe(panel) ?? 1;
    const name = GRUPPEN.some((g) => g.nr === gruppe) ? t(`gruppe.${gruppe}`) : "";
    return (
        <div className="einstellungs-rahmen">
            <nav className="gruppen-leiste" aria-label={t("panel.settings")}>
                {GRUPPEN.map((g) => (
                    <button
                        key={g.nr}
                        aria-current={g.nr === gruppe ? "page" : undefined}
                        className={g.nr === gruppe ? "aktiv" : ""}
                        onClick={() => setPanel({ kind: "settings", gruppe: g.nr })}
                    >
                        <Icon name={g.icon} size={18} />
                        <span>{t(`gruppe.${g.nr}`)}</span>
                    </button>
                ))}
            </nav>
            <div className="gruppen-inhalt" key={`${panel.kind}-${gruppe}`}>
                <h3>{name}</h3>
                {panel.kind === "nutzer" ? (
                    <ProfilePanel />
                ) : panel.kind === "sync" ? (
                    <SyncPanel />
                ) : panel.kind === "legal" ? (
                    <LegalPanel />
                ) : panel.kind === "imagesource" ? (
                    <BildQuellePanel />
                ) : (
                    <GruppenInhalt nr={gruppe} />
                )}
            </div>
        </div>
    );
}
