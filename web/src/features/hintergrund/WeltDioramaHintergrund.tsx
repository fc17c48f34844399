// The live island behind the world view: the area's diorama (with the seed of its last diorama picture,
// else its id) floating in front of its sky. The canvas shows 60 ms after the view started, so the first
// frame is there before it fades in.
import { useEffect, useRef, useState } from "react";
import { LOKAL } from "../../shared/keys";
import { lokalLesen } from "../../shared/lokal";

export const EINBLENDEN_NACH_MS = 60;

export const dioramaSeed = (id: string): string => lokalLesen(LOKAL.diorama(id)) || id;

function LiveInsel({ name, id }: { name: string; id: string }) {
    const ref = useRef<HTMLCanvasElement>(null);
    const [sichtbar, setSichtbar] = useState(false);
    useEffect(() => {
        const c = ref.current;
        if (!c) return;
        let aus = false;
        let stoppe: (() => void) | null = null;
        let zeigen: ReturnType<typeof setTimeout> | undefined;
        import("../diorama/live")
            .then(({ dioramaLive }) => {
                if (aus) return;
                stoppe = dioramaLive(c, name, dioramaSeed(id)).stoppe;
                zeigen = setTimeout(() => setSichtbar(true), EINBLENDEN_NACH_MS);
            })
            .catch((error: unknown) => console.error("Lebende Insel:", error));
        return () => {
            aus = true;
            clearTimeout(zeigen);
            stoppe?.();
        };
    }, [name, id]);
    return <canvas ref={ref} className={`welt3d-hintergrund${sichtbar ? " sichtbar" : ""}`} aria-hidden="true" />;
}

/** A new name or id starts a fresh view on a fresh canvas (a stopped view gives its drawing context back). */
export function WeltDioramaHintergrund({ name, id }: { name: string; id: string }) {
    return <LiveInsel key={`${id}\u0000${name}`} name={name} id={id} />;
}
