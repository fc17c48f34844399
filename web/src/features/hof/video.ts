// The small video player layer: a head with the title and a close button, the video with controls, poster
// and autoplay. Escape closes, Space plays and pauses, the world's keys stop here, a click on the backdrop
// closes; closing hands the second reached to the opener.

export interface VideoWahl {
    quelle: string;
    titel: string;
    poster?: string;
    start?: number;
    schliessen?(sekunde: number): void;
}

/** The start second once the length is known: at most 0.5 s before the end. */
export const startSekunde = (start: number, laenge: number) => Math.max(0, Math.min(start, laenge - 0.5));

/** Keys of the world that must not reach it while the player is open. */
export const WELT_TASTEN = new Set(["KeyW", "KeyA", "KeyS", "KeyD", "KeyE", "KeyQ", "KeyP", "KeyM", "KeyF", "KeyC", "KeyR", "KeyV", "KeyB", "KeyN", "Enter", "NumpadEnter", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight"]);

export function videoSpieler(el: HTMLElement, w: VideoWahl): { video: HTMLVideoElement; schliessen(): void } {
    const schicht = document.createElement("div");
    schicht.className = "hof-video";
    schicht.dataset.escEigen = "";
    schicht.setAttribute("role", "dialog");
    schicht.setAttribute("aria-label", w.titel);
    const box = document.createElement("div");
    box.className = "hv-box";
    const kopf = document.createElement("header");
    const titel = document.createElement("strong");
    titel.textContent = w.titel;
    const zu = document.createElement("button");
    zu.textContent = "✕";
    zu.setAttribute("aria-label", "Schließen");
    zu.title = "Schließen (Esc)";
    kopf.append(titel, zu);
    const video = document.createElement("video");
    video.controls = true;
    video.autoplay = true;
    video.playsInline = true;
    if (w.poster) video.poster = w.poster;
    video.src = w.quelle;
    box.append(kopf, video);
    schicht.append(box);
    if (w.start !== undefined) {
        const s = w.start;
        video.addEventListener("loadedmetadata", () => {
            if (Number.isFinite(video.duration)) video.currentTime = startSekunde(s, video.duration);
        }, { once: true });
    }
    let offen = true;
    const tasten = (e: KeyboardEvent) => {
        if (!offen) return;
        if (e.key === "Escape") {
            e.preventDefault();
            e.stopImmediatePropagation();
            schliessen();
        } else if (e.code === "Space") {
            e.preventDefault();
            e.stopImmediatePropagation();
            if (video.paused) void video.play().catch(() => undefined);
            else video.pause();
        } else if (WELT_TASTEN.has(e.code)) e.stopImmediatePropagation();
    };
    function schliessen(): void {
        if (!offen) return;
        offen = false;
        window.removeEventListener("keydown", tasten, true);
        const sekunde = video.currentTime || 0;
        video.pause();
        video.removeAttribute("src");
        video.load();
        schicht.remove();
        w.schliessen?.(sekunde);
    }
    zu.onclick = schliessen;
    schicht.addEventListener("pointerdown", (e) => {
        if (e.target === schicht) schliessen();
    });
    window.addEventListener("keydown", tasten, true);
    el.append(schicht);
    return { video, schliessen };
}
