// The onboarding's steps: wake a character, the quick step, tone, getting to know, senses.
import { useEffect, useRef, useState } from "react";
import { SprachAuswahl } from "../../shared/texte/SprachAuswahl";
import { translateListItem } from "../../shared/texte/sprachen";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { characters, displayName, sliders, tones } from "../chat/persona";
import { FigurBild } from "../figur/OverlayFigur";
import { hatPosenBild, useKatalog } from "../figur/katalog";
import { MotorUndModelle, SchnellGehirn } from "../modelle/Einrichtung";
import { LichtHinweis } from "../rechtliches/LichtHinweis";
import { spracheWaehlen } from "../rahmen/sprache";
import { VoicePicker } from "../stimme/VoicePicker";
import { BildModelle } from "../studio/BildModelle";
import { MAL_STILE } from "../../shared/malStile";
import { NAME_MAX, OPTIONEN, probeFigur, umschalten, type Antworten, type ListenFeld } from "./antworten";
import { OnboardingWebChoice } from "../websuche/OnboardingWebChoice";
import { EigeneFigurKarte, FigurKarte } from "./FigurKarte";
import { ownFigure } from "../eigeneFiguren/register";
import { BildQuelleWahl } from "../galerie/BildQuellePanel";

type Setzen = (a: Antworten) => void;

export function SchrittWecken({ wecken, gewaehlt, eigene }: { wecken: (id: string) => void; gewaehlt: string; eigene: (figurId?: string) => void }) {
    const t = useTranslate();
    return (
        <section className="ob-schritt wecken">
            <h1>{t("ob.wake")}</h1>
            <p className="ob-unter">{t("ob.wakeSub")}</p>
            <div className="ob-sprache">
                <SprachAuswahl waehlen={(c) => void spracheWaehlen(c)} />
            </div>
            <LichtHinweis kurz />
            <div className="ob-karten">
                {["quonda", "nova", "lui", "pico"].map((id) => (
                    <FigurKarte key={id} figur={id} wecken={() => wecken(id)} />
                ))}
                <EigeneFigurKarte gewaehlt={gewaehlt} oeffnen={eigene} wecken={wecken} />
            </div>
            <h2>{t("ob.world3d")}</h2>
            <p className="ob-unter">{t("ob.world3dSub")}</p>
            <div className="ob-karten">
                {["omni", "lehrling", "zora"].map((id) => (
                    <FigurKarte key={id} figur={id} wecken={() => wecken(id)} />
                ))}
                <FigurKarte figur="dera" bald />
                <FigurKarte figur="licht" bald />
            </div>
        </section>
    );
}

export function SchrittSchnell({ a, setzen, los, zurueck, mehr }: { a: Antworten; setzen: Setzen; los: () => void; zurueck: () => void; mehr: () => void }) {
    const t = useTranslate();
    useKatalog();
    const name = displayName(a.companion);
    const pose = hatPosenBild(a.companion, "winkt") ? "winkt" : "steht";
    return (
        <section className="ob-schritt schnell">
            <div className="ob-schnell-figur">
                <FigurBild figur={a.companion} pose={pose} />
            </div>
            <div className="ob-schnell-rechts">
                <h1>{t("ob.schnell.hallo", { name })}</h1>
                <p className="ob-unter">{t("ob.schnell.frage")}</p>
                <form
                    className="ob-name"
                    onSubmit={(e) => {
                        e.preventDefault();
                        los();
                    }}
                >
                    <input
                        autoFocus
                        value={a.name}
                        maxLength={NAME_MAX}
                        placeholder={t("ob.schnell.namePh")}
                        onChange={(e) => setzen({ ...a, name: e.target.value })}
                    />
                    <button className="haupt" type="submit">
                        {t("ob.schnell.los")}
                    </button>
                </form>
                <SchnellGehirn />
                <div className="ob-fuss">
                    <button onClick={zurueck}>{t("common.back")}</button>
                    <button onClick={mehr}>{t("ob.schnell.mehr")}</button>
                </div>
            </div>
        </section>
    );
}

export function SchrittTon({ a, setzen, zurueck, weiter }: { a: Antworten; setzen: Setzen; zurueck: () => void; weiter: () => void }) {
    const t = useTranslate();
    const name = displayName(a.companion);
    const rec = useRef(characters[a.companion]?.recommendedTone ?? a.tone);
    return (
        <section className="ob-schritt ton">
            <h1>{t("ob.howSpeak", { name })}</h1>
            <p className="ob-unter">{t("ob.tone")}</p>
            <div className="ob-toene">
                {Object.keys(tones).map((key) => (
                    <button key={key} className={`ob-ton${a.tone === key ? " aktiv" : ""}`} aria-pressed={a.tone === key} onClick={() => setzen({ ...a, tone: key })}>
                        <b>{t(`tone.${key}`)}</b>
                        <span>{t(`tone.${key}.d`)}</span>
                        {rec.current === key && <em>{t("ob.recFor", { name })}</em>}
                    </button>
                ))}
            </div>
            <div className="ob-probe">
                <div className="ob-probe-figur">
                    <FigurBild figur={a.companion} pose="redet" />
                </div>
                <div>
                    <p className="ob-unter">{t("ob.soundsLike", { name })}</p>
                    <p className="ob-blase">{t(`smp.${probeFigur(a.companion)}.${a.tone}`)}</p>
                </div>
            </div>
            <h2>{t("ob.finer")}</h2>
            <div className="ob-regler">
                {sliders.map((s) => (
                    <label key={s.id}>
                        <span>{t(`sl.${s.id}.l`)}</span>
                        <input
                            type="range"
                            min={0}
                            max={4}
                            step={1}
                            value={a.sliders[s.id] ?? 2}
                            onChange={(e) => setzen({ ...a, sliders: { ...a.sliders, [s.id]: Number(e.target.value) } })}
                        />
                        <span>{t(`sl.${s.id}.r`)}</span>
                    </label>
                ))}
            </div>
            <div className="ob-fuss">
                <button onClick={zurueck}>{t("common.back")}</button>
                <button className="haupt" onClick={weiter}>
                    {t("ob.contName", { name })}
                </button>
            </div>
        </section>
    );
}

function Chips({ feld, a, setzen }: { feld: ListenFeld; a: Antworten; setzen: Setzen }) {
    const t = useTranslate();
    const language = useAppStore((s) => s.language);
    const [eigen, setEigen] = useState("");
    const o = OPTIONEN[feld];
    const alle = [...o.labels, ...a[feld].filter((l) => !(o.labels as readonly string[]).includes(l))];
    const dazu = () => {
        const text = eigen.trim();
        setEigen("");
        if (!text || a[feld].includes(text)) return;
        setzen({ ...a, [feld]: [...a[feld], text] });
    };
    return (
        <div className="ob-chips">
            {alle.map((l) => (
                <button key={l} className={`ob-chip${a[feld].includes(l) ? " aktiv" : ""}`} aria-pressed={a[feld].includes(l)} onClick={() => setzen({ ...a, [feld]: umschalten(a[feld], l) })}>
                    {translateListItem(language, o.liste, l)}
                </button>
            ))}
            <input
                className="ob-eigen"
                value={eigen}
                placeholder={t("ob.custom")}
                onChange={(e) => setEigen(e.target.value)}
                onKeyDown={(e) => {
                    if (e.key === "Enter") {
                        e.preventDefault();
                        dazu();
                    }
                }}
                onBlur={dazu}
            />
        </div>
    );
}

export function SchrittKennen({ a, setzen, zurueck, weiter }: { a: Antworten; setzen: Setzen; zurueck: () => void; weiter: () => void }) {
    const t = useTranslate();
    const name = displayName(a.companion);
    const frage = (n: number, text: string) => (
        <h3 className="ob-frage">
            <span>{n}</span>
            {"  "}
            {text}
        </h3>
    );
    return (
        <section className="ob-schritt kennen">
            <h1>{t("ob.getToKnow", { name })}</h1>
            <p className="ob-unter">{t("ob.getToKnowSub", { name })}</p>
            {frage(1, t("ob.q1", { name }))}
            <div className="ob-felder">
                <input value={a.name} placeholder={t("ob.namePh")} onChange={(e) => setzen({ ...a, name: e.target.value })} />
                <label>
                    {t("ob.age")}
                    <input value={a.age} placeholder={t("ob.agePh")} onChange={(e) => setzen({ ...a, age: e.target.value })} />
                </label>
            </div>
            {frage(2, t("ob.q2"))}
            <Chips feld="situation" a={a} setzen={setzen} />
            {frage(3, t("ob.q3"))}
            <Chips feld="interests" a={a} setzen={setzen} />
            {frage(4, t("ob.q4", { name }))}
            <Chips feld="support" a={a} setzen={setzen} />
            {frage(5, t("ob.q5"))}
            <Chips feld="workstyle" a={a} setzen={setzen} />
            <div className="ob-fuss">
                <button onClick={zurueck}>{t("common.back")}</button>
                <button className="haupt" disabled={!a.name.trim()} onClick={weiter}>
                    {t("ob.contSenses", { name })}
                </button>
            </div>
        </section>
    );
}

export function SchrittSinne({
    a,
    setzen,
    zurueck,
    weiter,
    eigene,
}: {
    a: Antworten;
    setzen: Setzen;
    zurueck: () => void;
    weiter: () => void;
    eigene: (figurId: string) => void;
}) {
    const t = useTranslate();
    const name = displayName(a.companion);
    const quelle = useAppStore((s) => s.imageSourceMode);
    const staub = useAppStore((s) => s.sternenstaubAn);
    const setStaub = useAppStore((s) => s.setSternenstaubAn);
    const umriss = ownFigure(a.companion);
    const [normal, setNormal] = useState(false);
    return (
        <section className="ob-schritt sinne">
            <h1>{t("ob.senses", { name })}</h1>
            <p className="ob-unter">{t("ob.sensesSub", { name })}</p>
            <div className="ob-abschnitt">
                <h2>Sprechen</h2>
                <MotorUndModelle onNormal={setNormal} />
            </div>
            <div className="ob-abschnitt">
                <h2>Stimme</h2>
                <VoicePicker figur={a.companion} name={name} />
            </div>
            <div className="ob-abschnitt">
                <h2>{t("ob.images")}</h2>
                <BildQuelleWahl />
            </div>
            {(quelle === "model" || quelle === "both") && (
                <div className="ob-abschnitt">
                    <h2>{t("ob.paint")}</h2>
                    <BildModelle />
                    {umriss?.platzhalter && (
                        <div className="ob-umriss">
                            <p>{t("ob.silhouette", { name })}</p>
                            <button className="haupt" onClick={() => eigene(umriss.id)}>
                                {t("ob.silhouetteBtn", { name })}
                            </button>
                        </div>
                    )}
                </div>
            )}
            <div className="ob-abschnitt">
                <h2>{t("ob.dust")}</h2>
                <label className="ob-schalter">
                    <input type="checkbox" checked={staub} onChange={(e) => setStaub(e.target.checked)} />
                    <span>{t("ui.dust")}</span>
                    <span className="ob-unter">{t("ob.dustSub")}</span>
                </label>
            </div>
            {quelle === "own" && (
                <div className="ob-abschnitt">
                    <h2>{t("ob.style")}</h2>
                    <div className="ob-chips">
                        {MAL_STILE.map(({ id }) => (
                            <button key={id} className={`ob-chip${a.imageStyle === id ? " aktiv" : ""}`} aria-pressed={a.imageStyle === id} onClick={() => setzen({ ...a, imageStyle: id })}>
                                {t(`sty.${id}`)}
                            </button>
                        ))}
                    </div>
                </div>
            )}
            <div className="ob-abschnitt">
                <OnboardingWebChoice />
            </div>
            <div className="ob-fuss">
                <button onClick={zurueck}>{t("common.back")}</button>
                <button className="haupt" onClick={weiter}>
                    {normal ? t("ob.contNormal") : t("ob.contDemo")}
                </button>
            </div>
        </section>
    );
}

/** Scrolls a step back to its top when it changes. */
export function useNachOben(schritt: unknown) {
    const ref = useRef<HTMLDivElement>(null);
    // NB: newer browsers answer scrollTo with a promise, which an effect must not return.
    useEffect(() => {
        ref.current?.scrollTo?.({ top: 0 });
    }, [schritt]);
    return ref;
}
