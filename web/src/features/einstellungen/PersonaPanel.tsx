// The persona panel at the top of group 3: who the character is and how strongly it shows, then the
// character itself, its own name, its tone and sliders and its painting style. Every change goes through
// `applyPersona`, which stores the props and rebuilds the persona prompt.
import { useEffect, useRef, useState } from "react";
import { EINSTELLUNG, LOKAL } from "../../shared/keys";
import { lokalEntfernen, lokalSchreiben } from "../../shared/lokal";
import { MAL_STILE, malStil } from "../../shared/malStile";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { FigurStimme } from "../stimme/VoicePicker";
import {
    applyPersona,
    auspraegungLesen,
    builtInName,
    charPropsLesen,
    characters,
    defaultProps,
    displayName,
    FIGUR_IDS,
    profilAus,
    sliders,
    tones,
    type CharacterProps,
    type UserProfile,
} from "../chat/persona";
import { getSetting } from "../daten/db";
import { importOwnFigure } from "../eigeneFiguren/importieren";
import { isOwnFigure, ownFigure, posePicture } from "../eigeneFiguren/register";
import { hatPosenBild, useKatalog } from "../figur/katalog";
import { posenBildUrl } from "../figur/OverlayFigur";
import { Silhouette } from "../figur/Silhouette";
import { propsMischen, type PropsAenderung } from "./personaAenderung";
import { wesenszug } from "./wesenszuege";

type Karte = Record<string, CharacterProps>;

/** The strengths of a character; label and note are the texts "pp.stufe{wert}" and "pp.stufe{wert}.d". */
const STUFEN = [0, 1, 2] as const;

const fehler = (e: unknown) => console.error("Persona speichern:", e);

/** The built-in characters in their order, then any further ones (own figures). */
const figurenIds = () => [...FIGUR_IDS, ...Object.keys(characters).filter((id) => !(FIGUR_IDS as readonly string[]).includes(id))];

function FigurKnopf({ id, aktiv, waehlen }: { id: string; aktiv: boolean; waehlen: () => void }) {
    useKatalog();
    return (
        <button className={aktiv ? "figur-knopf aktiv" : "figur-knopf"} aria-pressed={aktiv} title={displayName(id)} onClick={waehlen}>
            {isOwnFigure(id) ? (
                <img src={posePicture(id, "steht")} alt="" data-figur={id} draggable={false} />
            ) : hatPosenBild(id, "steht") ? (
                <img src={posenBildUrl(id, "steht")} alt="" draggable={false} />
            ) : (
                <Silhouette figur={id} />
            )}
            <span>{displayName(id)}</span>
        </button>
    );
}

function WerIstDas({ id, neuBauen }: { id: string; neuBauen: () => void }) {
    const t = useTranslate();
    const language = useAppStore((s) => s.language);
    const [stand, setStand] = useState(() => auspraegungLesen(id));
    const [ergaenzung, setErgaenzung] = useState(stand.ergaenzung);
    useEffect(() => {
        const neu = auspraegungLesen(id);
        setStand(neu);
        setErgaenzung(neu.ergaenzung);
    }, [id]);
    const zug = wesenszug(id, language);
    const stufe = STUFEN.find((s) => s === stand.stufe) ?? 1;

    return (
        <section className="einstellung-abschnitt wer-ist-das">
            <h4>{t("pp.werIstDas")}</h4>
            {zug && (
                <>
                    <p className="wesenszug">
                        <strong>{zug.zug}</strong> — {zug.kurz}
                    </p>
                    <p className="zeilen-hinweis">{zug.erklaerung}</p>
                    <p className="beispiel">{zug.beispiel}</p>
                </>
            )}
            <div className="einstellung-zeile innen">
                <div className="zeilen-text">
                    <span className="zeilen-titel">{t("pp.fakten")}</span>
                    <span className="zeilen-hinweis">{t("pp.faktenNotiz")}</span>
                </div>
                <button
                    role="switch"
                    aria-checked={stand.fakten}
                    aria-label={t("pp.fakten")}
                    className={stand.fakten ? "schalter an" : "schalter"}
                    onClick={() => {
                        lokalSchreiben(LOKAL.fakten, stand.fakten ? "0" : "1");
                        setStand({ ...stand, fakten: !stand.fakten });
                        neuBauen();
                    }}
                >
                    <span />
                </button>
            </div>
            <h4>{t("pp.auspraegung")}</h4>
            <div className="wahl-reihe">
                {STUFEN.map((s) => (
                    <button
                        key={s}
                        className={s === stand.stufe ? "aktiv" : ""}
                        aria-pressed={s === stand.stufe}
                        onClick={() => {
                            lokalSchreiben(LOKAL.auspraegung(id), String(s));
                            setStand({ ...stand, stufe: s });
                            neuBauen();
                        }}
                    >
                        {t(`pp.stufe${s}`)}
                    </button>
                ))}
            </div>
            <p className="zeilen-hinweis">{t(`pp.stufe${stufe}.d`)}</p>
            <textarea
                className="ergaenzung"
                rows={2}
                value={ergaenzung}
                placeholder={t("pp.ergaenzung")}
                onChange={(e) => setErgaenzung(e.target.value)}
                onBlur={() => {
                    if (ergaenzung === stand.ergaenzung) return;
                    if (ergaenzung.trim()) lokalSchreiben(LOKAL.eigenText(id), ergaenzung);
                    else lokalEntfernen(LOKAL.eigenText(id));
                    setStand({ ...stand, ergaenzung });
                    neuBauen();
                }}
            />
        </section>
    );
}

export function PersonaPanel() {
    const t = useTranslate();
    const companion = useAppStore((s) => s.companion);
    const setPanel = useAppStore((s) => s.setPanel);
    // The own figures join the characters table; a new list re-renders the choice.
    useAppStore((s) => s.eigeneFiguren);
    const [daten, setDaten] = useState<{ karte: Karte; user: UserProfile } | null>(null);
    const karteJetzt = useRef<Karte>({});
    const kette = useRef<Promise<void>>(Promise.resolve());
    const aenderungNr = useRef(0);
    const [name, setName] = useState("");

    useEffect(() => {
        let lebt = true;
        void Promise.all([charPropsLesen(), getSetting(EINSTELLUNG.profile)])
            .then(([karte, profil]) => {
                if (!lebt) return;
                karteJetzt.current = karte;
                setDaten({ karte, user: profilAus(profil) });
            })
            .catch((e: unknown) => console.error("Persona lesen:", e));
        return () => {
            lebt = false;
        };
    }, []);
    const props = daten ? (daten.karte[companion] ?? defaultProps(companion)) : null;
    useEffect(() => setName(props?.name ?? ""), [companion, props?.name]);
    if (!daten || !props) return null;

    // Changes are applied one after the other, so that a slow earlier write never lands after a later one;
    // only the latest change's result replaces the map the next change starts from.
    const anwenden = (id: string, neu?: CharacterProps) => {
        const karte = neu ? { ...karteJetzt.current, [id]: neu } : karteJetzt.current;
        karteJetzt.current = karte;
        setDaten({ karte, user: daten.user });
        const nr = ++aenderungNr.current;
        kette.current = kette.current
            .then(() => applyPersona(id, { map: karte, user: daten.user, ...(neu ? { props: neu } : {}) }))
            .then((fertig) => {
                if (nr !== aenderungNr.current) return;
                karteJetzt.current = fertig;
                setDaten((d) => (d ? { ...d, karte: fertig } : d));
            })
            .catch(fehler);
    };
    const aendern = (a: PropsAenderung) => anwenden(companion, propsMischen(karteJetzt.current, companion, a));
    const stil = malStil(props.imageStyle).id;

    return (
        <div className="persona-panel">
            <p className="zeilen-hinweis">{t("ui.figurePropsShort")}</p>
            <WerIstDas id={companion} neuBauen={() => anwenden(companion)} />

            <section className="einstellung-abschnitt">
                <h4>1 · {t("panel.figure")}</h4>
                <div className="figuren-wahl">
                    {figurenIds().map((id) => (
                        <FigurKnopf key={id} id={id} aktiv={id === companion} waehlen={() => anwenden(id)} />
                    ))}
                </div>
                <div className="knopf-reihe">
                    <button onClick={() => setPanel({ kind: "avatar" })}>{t("ui.newFigure")}</button>
                    {ownFigure(companion) && <button onClick={() => setPanel({ kind: "avatar", figurId: companion })}>{t("pp.bearbeiten")}</button>}
                    <button
                        onClick={() =>
                            void importOwnFigure()
                                .then((id) => id && anwenden(id))
                                .catch((e: unknown) => console.error("Import fehlgeschlagen:", e))
                        }
                    >
                        {t("pp.importieren")}
                    </button>
                </div>
            </section>

            <section className="einstellung-abschnitt">
                <h4>2 · {t("figure.name")}</h4>
                <input
                    value={name}
                    placeholder={builtInName(companion)}
                    aria-label={t("figure.name")}
                    onChange={(e) => setName(e.target.value)}
                    onBlur={() => name.trim() !== (props.name ?? "") && aendern({ name })}
                    onKeyDown={(e) => e.key === "Enter" && e.currentTarget.blur()}
                />
            </section>

            <section className="einstellung-abschnitt">
                <h4>3 · {t("figure.tone")}</h4>
                <div className="wahl-reihe">
                    {Object.keys(tones).map((id) => (
                        <button
                            key={id}
                            className={id === props.tone ? "aktiv" : ""}
                            aria-pressed={id === props.tone}
                            title={t(`tone.${id}.d`)}
                            onClick={() => aendern({ tone: id })}
                        >
                            {t(`tone.${id}`)}
                        </button>
                    ))}
                </div>
                <div className="regler">
                    {sliders.map((s) => {
                        const titel = `${t(`sl.${s.id}.l`)} — ${t(`sl.${s.id}.r`)}`;
                        return (
                            <label key={s.id}>
                                <span>{titel}</span>
                                <input
                                    type="range"
                                    min={0}
                                    max={4}
                                    step={1}
                                    aria-label={titel}
                                    value={props.sliders?.[s.id] ?? 2}
                                    onChange={(e) => aendern({ slider: s.id, wert: Number(e.target.value) })}
                                />
                            </label>
                        );
                    })}
                </div>
            </section>

            <section className="einstellung-abschnitt">
                <h4>4 · {t("sty.title")}</h4>
                <div className="wahl-reihe">
                    {MAL_STILE.map((s) => (
                        <button
                            key={s.id}
                            className={s.id === stil ? "aktiv" : ""}
                            aria-pressed={s.id === stil}
                            onClick={() => aendern({ imageStyle: s.id })}
                        >
                            {t(`sty.${s.id}`)}
                        </button>
                    ))}
                </div>
            </section>

            <section className="einstellung-abschnitt">
                <h4>5 · {t("pp.stimme")}</h4>
                <FigurStimme figur={companion} name={props.name?.trim() || builtInName(companion)} />
            </section>
        </div>
    );
}
