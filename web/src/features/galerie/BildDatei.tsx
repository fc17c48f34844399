// One picture of the gallery as an image element: world pictures from the application's own assets, files
// through the file protocol; a file that is missing or not drawn yet shows the area's icon tile instead.
import { useState } from "react";
import { convertFileSrc } from "../../bridge";
import { istWeltbild } from "./eintraege";

export const bildSrc = (e: { id: string; path: string }): string => (istWeltbild(e) ? e.path : convertFileSrc(e.path));

export function BildDatei({ eintrag, icon, className, lazy }: { eintrag: { id: string; path: string }; icon: string; className?: string; lazy?: boolean }) {
    const [kaputt, setKaputt] = useState<string | null>(null);
    if (kaputt === eintrag.path || !eintrag.path)
        return (
            <span className={`bild-kachel ${className ?? ""}`} aria-hidden="true">
                {icon}
            </span>
        );
    return <img className={className} alt="" src={bildSrc(eintrag)} loading={lazy ? "lazy" : undefined} onError={() => setKaputt(eintrag.path)} />;
}
