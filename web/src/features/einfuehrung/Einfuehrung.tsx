// The onboarding screen: an opaque screen filling the window, the header that drags it, and the steps from
// waking a character to the start island. The answers stay here until `onFinish` gets them.
import { useCallback, useRef, useState } from "react";
import { EINSTELLUNG } from "../../shared/keys";
import { useAppStore } from "../../store/appStore";
import { setSetting } from "../daten/db";
import { OwnFigureEditor } from "../eigeneFiguren/OwnFigureEditor";
import { setUpBrain } from "../modelle/gehirn";
import { Zustimmung } from "../rechtliches/Zustimmung";
import { bildQuelleNachWahl, figurWaehlen, startAntworten, type Antworten } from "./antworten";
import { Kopf } from "./Kopf";
import { SchrittInsel } from "./SchrittInsel";
import { SchrittKennen, SchrittSchnell, SchrittSinne, SchrittTon, SchrittWecken, useNachOben } from "./Schritte";
import "./einfuehrung.css";

export type Schritt = 0 | "schnell" | 1 | 2 | 3 | 4;

export function Einfuehrung({ onFinish }: { onFinish: (a: Antworten) => Promise<void> }) {
    const [a, setA] = useState<Antworten>(startAntworten);
    const [schritt, setSchritt] = useState<Schritt>(0);
    const [fertig, setFertig] = useState(false);
    const [editor, setEditor] = useState<{ figurId?: string } | null>(null);
    const umgeschaltet = useRef(false);
    const inhalt = useNachOben(schritt);

    // NB: nothing is downloaded before the terms are agreed to.
    const gehirnStarten = useCallback(() => void setUpBrain().catch((e: unknown) => console.error("Gehirn einrichten:", e)), []);

    const wecken = (id: string) => {
        setA((alt) => figurWaehlen(alt, id));
        const s = useAppStore.getState();
        s.setCompanion(id);
        const neu = bildQuelleNachWahl(id, s.imageSourceMode, umgeschaltet.current);
        umgeschaltet.current = neu.umgeschaltet;
        if (neu.quelle !== s.imageSourceMode) {
            s.setImageSourceMode(neu.quelle);
            setSetting(EINSTELLUNG.imageSource, neu.quelle).catch((e: unknown) => console.error("Bildquelle speichern:", e));
        }
        setSchritt("schnell");
    };
    const abschliessen = () => {
        if (fertig) return;
        setFertig(true);
        void onFinish({ ...a, name: a.name.trim(), age: a.age.trim() }).finally(() => setFertig(false));
    };
    const zurueck = (s: Schritt) => () => setSchritt(s);

    return (
        <main className="onboarding einfuehrung">
            <Kopf schritt={schritt} />
            <div className="ob-inhalt" ref={inhalt}>
                {editor && (
                    <div className="ob-editor">
                        <OwnFigureEditor
                            {...(editor.figurId ? { figurId: editor.figurId } : {})}
                            onAbbrechen={() => setEditor(null)}
                            onFertig={(id) => {
                                const neu = !editor.figurId;
                                setEditor(null);
                                if (neu) wecken(id);
                                else {
                                    setA((alt) => ({ ...alt, companion: id }));
                                    useAppStore.getState().setCompanion(id);
                                }
                            }}
                        />
                    </div>
                )}
                {!editor && schritt === 0 && <SchrittWecken wecken={wecken} gewaehlt={a.companion} eigene={(figurId) => setEditor(figurId ? { figurId } : {})} />}
                {!editor && schritt === "schnell" && <SchrittSchnell a={a} setzen={setA} los={abschliessen} zurueck={zurueck(0)} mehr={zurueck(1)} />}
                {!editor && schritt === 1 && <SchrittTon a={a} setzen={setA} zurueck={zurueck(0)} weiter={zurueck(2)} />}
                {!editor && schritt === 2 && <SchrittKennen a={a} setzen={setA} zurueck={zurueck(1)} weiter={zurueck(3)} />}
                {!editor && schritt === 3 && <SchrittSinne a={a} setzen={setA} zurueck={zurueck(2)} weiter={zurueck(4)} malen={(figurId) => setEditor({ figurId })} />}
                {!editor && schritt === 4 && <SchrittInsel
                        a={a}
                        zurueck={zurueck(3)}
                        fertig={abschliessen}
                        waehlen={(id) => {
                            setA((alt) => figurWaehlen(alt, id));
                            useAppStore.getState().setCompanion(id);
                        }}
                    />}
            </div>
            <Zustimmung zugestimmt={gehirnStarten} />
        </main>
    );
}
