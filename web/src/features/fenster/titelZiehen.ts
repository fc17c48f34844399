// Dragging a title bar of our own moves the window: the press remembers the window's place, each move sets it
// by the pointer's travel in physical pixels; a press on a button is the button's.
import { useRef, type PointerEvent } from "react";
import { getCurrentWindow, PhysicalPosition } from "../../bridge";

export function useTitelZiehen() {
    const start = useRef<{ sx: number; sy: number; x: number; y: number; k: number } | null>(null);
    return {
        onPointerDown: async (e: PointerEvent<HTMLElement>) => {
            if (e.button !== 0 || (e.target as HTMLElement).closest("button, input, select, textarea")) return;
            e.currentTarget.setPointerCapture(e.pointerId);
            const { screenX, screenY } = e;
            const w = getCurrentWindow();
            try {
                const [p, k] = await Promise.all([w.outerPosition(), w.scaleFactor()]);
                start.current = { sx: screenX, sy: screenY, x: p.x, y: p.y, k: k > 0 ? k : 1 };
            } catch (err) {
                console.error("Fensterlage nicht lesbar:", err);
            }
        },
        onPointerMove: (e: PointerEvent<HTMLElement>) => {
            const s = start.current;
            if (!s) return;
            const x = Math.round(s.x + (e.screenX - s.sx) * s.k);
            const y = Math.round(s.y + (e.screenY - s.sy) * s.k);
            void getCurrentWindow()
                .setPosition(new PhysicalPosition(x, y))
                .catch(() => {});
        },
        onPointerUp: () => {
            start.current = null;
        },
    };
}
