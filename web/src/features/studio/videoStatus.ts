// The status hook of one video model: its three parts as its status command reports them, asked when shown,
// when the command or its variant changes and after each final "studio-progress" event.
import { useCallback, useEffect, useState } from "react";
import { invoke } from "../../bridge";
import type { ModellTeile } from "../../bridge/commands";
import { istEndstufe, useStudioFortschritt } from "./hooks";
import { fertig, LEER, type VideoModell } from "./katalog";

export function videoStatusFragen(s: VideoModell["status"]): Promise<ModellTeile> {
    return s.cmd === "video22_gguf_status" ? invoke(s.cmd, { stufe: s.stufe }) : invoke(s.cmd);
}

export function useVideoStatus(s: VideoModell["status"]): { teile: ModellTeile; bereit: boolean; auffrischen: () => Promise<void> } {
    const [teile, setTeile] = useState<ModellTeile>(LEER);
    const stufe = s.cmd === "video22_gguf_status" ? s.stufe : null;
    const auffrischen = useCallback(async () => {
        try {
            setTeile(await videoStatusFragen(stufe ? { cmd: "video22_gguf_status", stufe } : (s as VideoModell["status"])));
        } catch (error) {
            console.error("Video-Modell-Status fehlgeschlagen:", error);
        }
        // eslint-disable-next-line react-hooks/exhaustive-deps
    }, [s.cmd, stufe]);
    useEffect(() => void auffrischen(), [auffrischen]);
    useStudioFortschritt((p) => istEndstufe(p) && void auffrischen());
    return { teile, bereit: fertig(teile), auffrischen };
}
