// The world view's background, under all its content: the choice of `wahl.ts` drawn as a colour, a picture,
// or one of the animated backgrounds on their dark radial gradient.
import { useShallow } from "zustand/react/shallow";
import { convertFileSrc } from "../../bridge";
import { useAppStore } from "../../store/appStore";
import type { OrbitNode } from "../../store/types";
import { SternenstaubHintergrund } from "./Sternenstaub";
import { hintergrundWaehlen } from "./wahl";
import { WeltDioramaHintergrund } from "./WeltDioramaHintergrund";
import "./hintergrund.css";

export function WeltHintergrund() {
    const s = useAppStore(
        useShallow((x) => ({ art: x.hintergrundArt, bildQuelle: x.imageSourceMode, farbe: x.hintergrundFarbe, nodes: x.orbitNodes, path: x.orbitPath })),
    );
    const pfad = s.path.map((id) => s.nodes.find((n) => n.id === id)).filter((n): n is OrbitNode => !!n);
    const wahl = hintergrundWaehlen({ art: s.art, bildQuelle: s.bildQuelle, farbe: s.farbe, pfad });
    if (wahl.art === "einfarbig") return <div className="welt-hintergrund" data-art="einfarbig" style={{ background: wahl.farbe }} />;
    if (wahl.art === "bild") {
        const src = wahl.quelle === "cover" ? convertFileSrc(wahl.pfad) : wahl.pfad;
        return <div className="welt-hintergrund" data-art="bild" style={{ backgroundImage: `url("${src}")` }} />;
    }
    return (
        <div className="welt-hintergrund verlauf" data-art={wahl.art}>
            {wahl.art === "welt3d" ? <WeltDioramaHintergrund name={wahl.name} id={wahl.id} /> : <SternenstaubHintergrund />}
        </div>
    );
}
