// The legal panel: where data stays, that the companions are AI, and under which licences the models run.
import { useEffect, useState } from "react";
import { EINSTELLUNG } from "../../shared/keys";
import { Icon } from "../../shared/icons/Icon";
import { useTranslate } from "../../shared/texte/useTranslate";
import { getSetting } from "../daten/db";
import { HUB_STANDARD } from "../studio/hub";
import "./rechtliches.css";

export const LTX_LIZENZ_STANDARD = `${HUB_STANDARD.basis}/Lightricks/LTX-Video/blob/main/LICENSE`;

/** The stored address of the LTX-Video licence when it is a secure web address, else the default. */
export function ltxLizenzAdresse(gespeichert: string | null): string {
    const a = gespeichert?.trim() ?? "";
    return /^https:\/\/[^\s]+$/i.test(a) ? a : LTX_LIZENZ_STANDARD;
}

export function LegalPanel() {
    const t = useTranslate();
    const [ltx, setLtx] = useState(LTX_LIZENZ_STANDARD);
    useEffect(() => {
        getSetting(EINSTELLUNG.ltxLizenzUrl)
            .then((v) => setLtx(ltxLizenzAdresse(v)))
            .catch(() => {});
    }, []);
    return (
        <section className="einstellung-abschnitt rechtliches">
            <div className="rechtlich-abschnitt">
                <Icon name="schloss" size={22} />
                <div>
                    <h4>{t("ui.dataStays")}</h4>
                    <p>{t("lgl.local")}</p>
                </div>
            </div>
            <div className="rechtlich-abschnitt">
                <Icon name="roboter" size={22} />
                <div>
                    <h4>{t("ui.aiNotice")}</h4>
                    <p>{t("lgl.ai")}</p>
                </div>
            </div>
            <div className="rechtlich-abschnitt">
                <Icon name="dokument" size={22} />
                <div>
                    <h4>{t("ui.modelsLicences")}</h4>
                    <p>{t("lgl.licences")}</p>
                    <ul className="lizenzen">
                        <li>
                            <b>{t("ui.chatModels")}</b> ministral-3 → Apache-2.0 · gemma4 → Apache-2.0 · gemma3 → Gemma Terms of Use · qwen3 → Apache-2.0 · llama3.2 → Meta Llama
                            Community License · mistral → Apache-2.0
                        </li>
                        <li>
                            <b>{t("ui.imageModels")}</b> FLUX.1-schnell → Apache-2.0 ({t("lgl.permissive")}) · SDXL-Turbo / SD-Turbo → {t("lgl.stability")}
                        </li>
                        <li>
                            <b>Ton</b> Stable Audio Open → {t("lgl.stability")}
                        </li>
                        <li>
                            <b>Video</b> LTX-Video 2B →{" "}
                            <a href={ltx} target="_blank" rel="noreferrer noopener">
                                LTX-Video Open Weights License
                            </a>{" "}
                            (frei bis 10 Mio. $ Jahresumsatz; keine Deepfakes ohne Einwilligung, KI-Inhalte kennzeichnen) · Wan 2.1/2.2 → Apache-2.0
                        </li>
                        <li>
                            <b>Hören</b> Whisper → MIT · Parakeet → CC-BY-4.0
                        </li>
                        <li>
                            <b>{t("ui.imageEngine")}</b> ComfyUI → GPL-3.0 · ComfyUI-GGUF → Apache-2.0 · Ollama → MIT
                        </li>
                    </ul>
                </div>
            </div>
            <p className="rechtlich-fuss">{t("lgl.foot")}</p>
        </section>
    );
}
